// Reads the update manifest as plain text and compares its version with the program's own.
#include "update/manifest.h"

#include "core/text.h"

#include <algorithm>
#include <cstddef>

namespace duskwell {

std::string manifestUrl(std::string_view siteUrl)
{
    std::string url(siteUrl);
    url += kManifestPath;
    return url;
}

std::string startTag(std::string_view name)
{
    std::string tag = "<";
    tag += name;
    tag += '>';
    return tag;
}

std::string endTag(std::string_view name)
{
    std::string tag = "</";
    tag += name;
    tag += '>';
    return tag;
}

std::optional<std::string> elementValue(std::string_view page, std::string_view name)
{
    const std::string open = startTag(name);
    const std::size_t p = page.find(open);
    if (p == std::string_view::npos)
        return std::nullopt;
    const std::size_t s = p + open.size();
    // Searched from the value's start, so a closing tag before the opening tag is skipped.
    const std::size_t q = page.find(endTag(name), s);
    if (q == std::string_view::npos)
        return std::nullopt;
    return std::string(page.substr(s, q - s));
}

std::string returnValue(std::string_view page, std::string_view name)
{
    return elementValue(page, name).value_or(std::string());
}

bool isCurrentVersion(std::string_view version, int major, int minor, int bug)
{
    return Val(NthField(version, '.', 1)) == static_cast<double>(major) &&
           Val(NthField(version, '.', 2)) == static_cast<double>(minor) &&
           Val(NthField(version, '.', 3)) == static_cast<double>(bug);
}

bool isFreeUpgrade(std::string_view freeValue)
{
    return equalsIgnoreCase(freeValue, "Yes");
}

std::string shownText(std::string_view text, std::size_t maxCharacters, std::size_t maxLines)
{
    if (maxCharacters == 0 || maxLines == 0)
        return {};
    std::size_t characters = 0;
    std::size_t lineBreaks = 0;
    // Where the shortened text ends: before its last character or before the break that would
    // start one line too many, whichever comes first.
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte, inside a character
        if (++characters == maxCharacters)
            cut = i;
        const bool lineBreak = byte == '\r' || (byte == '\n' && (i == 0 || text[i - 1] != '\r'));
        if (lineBreak && ++lineBreaks == maxLines)
            cut = std::min(cut, i);
        if (characters > maxCharacters || lineBreaks >= maxLines)
            return std::string(text.substr(0, cut)) + "\u2026";
    }
    return std::string(text);
}

} // namespace duskwell
