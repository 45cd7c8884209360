// The help window's fixed text.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace duskwell {

inline constexpr std::size_t kHelpParagraphCount = 8;

// The paragraphs in order, without line breaks.
const std::array<std::string_view, kHelpParagraphCount>& helpParagraphs();

// The whole text: the paragraphs separated by an empty line, no line break after the last.
std::string helpText();

} // namespace duskwell
