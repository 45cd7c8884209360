// Reads the update manifest as plain text and compares its version with the program's own.
#include "update/manifest.h"

#include <cstddef>

namespace duskwell {

namespace {

// Far above any version field and any int, far below where a double stops counting by ones.
constexpr double kFieldCeiling = 1e15;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The n-th piece (from 1) between dots; empty when there are fewer pieces.
std::string_view nthField(std::string_view text, int n)
{
    for (int i = 1; i < n; ++i) {
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos)
            return {};
        text.remove_prefix(dot + 1);
    }
    return text.substr(0, text.find('.'));
}

} // namespace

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

double versionFieldValue(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && isBlank(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    double value = 0;
    for (; i < field.size() && isDigit(field[i]); ++i) {
        if (value < kFieldCeiling)
            value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

bool isCurrentVersion(std::string_view version, int major, int minor, int bug)
{
    return versionFieldValue(nthField(version, 1)) == static_cast<double>(major) &&
           versionFieldValue(nthField(version, 2)) == static_cast<double>(minor) &&
           versionFieldValue(nthField(version, 3)) == static_cast<double>(bug);
}

bool isFreeUpgrade(std::string_view freeValue)
{
    constexpr std::string_view kYes = "yes";
    if (freeValue.size() != kYes.size())
        return false;
    for (std::size_t i = 0; i < kYes.size(); ++i) {
        if (lowerAscii(freeValue[i]) != kYes[i])
            return false;
    }
    return true;
}

} // namespace duskwell
