// Reads the update manifest as plain text and compares its version with the program's own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace duskwell {

// The manifest's place on the maker's site; the host comes from the build.
inline constexpr std::string_view kManifestPath = "/Updates/duskwell.xml";

// The site's address followed by the manifest's path.
std::string manifestUrl(std::string_view siteUrl);

// "<" + name + ">".
std::string startTag(std::string_view name);
// "</" + name + ">".
std::string endTag(std::string_view name);

// The text between the first opening tag of the element and the first closing tag after it,
// character for character; nothing when either tag is missing. Tags are matched exactly (XML
// names are case-sensitive) and an opening tag with attributes is not the element's tag.
std::optional<std::string> elementValue(std::string_view page, std::string_view name);

// elementValue, with the empty text for a missing element or a missing closing tag.
std::string returnValue(std::string_view page, std::string_view name);

// True when the first three dot-separated fields equal major, minor and bug (missing fields read
// as 0, later fields are ignored). Equality only: a lower published version is "not current".
bool isCurrentVersion(std::string_view version, int major, int minor, int bug);

// True when the manifest's "Free" value is "Yes", ignoring letter case and nothing else.
bool isFreeUpgrade(std::string_view freeValue);

// The part of a manifest text that is shown: the whole text when it has at most maxCharacters
// characters (UTF-8 sequences) on at most maxLines lines (CR, LF and CR LF each end one),
// otherwise its start followed by an ellipsis ("\u2026"), together within both limits. Cut only
// between characters, so a valid text stays valid. Reads no further than the limits.
std::string shownText(std::string_view text, std::size_t maxCharacters, std::size_t maxLines);

} // namespace duskwell
