// The help window's fixed text, one table of paragraphs per desktop.
#pragma once

#include "platform/Desktop.h"

#include <span>
#include <string>
#include <string_view>

namespace duskwell {

// The paragraphs in order, without line breaks, as they read on that desktop. On macOS they are
// the program's original eight; elsewhere the ones that name the Mac are replaced by what holds
// there, and the newer features get their own sentences.
std::span<const std::string_view> helpParagraphs(platform::Desktop desktop);

// The whole text: the paragraphs separated by an empty line, no line break after the last.
std::string helpText(platform::Desktop desktop);

} // namespace duskwell
