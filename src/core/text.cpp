// The program's text rules: case-insensitive equality, fields, and reading numbers from text.
#include "core/text.h"

#include <cmath>
#include <limits>

namespace duskwell {

namespace {

char lowerAscii(char c)
{
    // Only ASCII capitals change, so bytes of UTF-8 characters pass through untouched and
    // comparison never depends on the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string asciiLowercase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = lowerAscii(c);
    return lower;
}

std::string_view NthField(std::string_view text, char separator, int n)
{
    if (n < 1)
        return {};
    std::size_t start = 0;
    // Skips n-1 separators: "a,b,c" with ',' and n 2 starts after the first comma at 2 and ends at
    // the next comma at 3, giving "b".
    for (int field = 1; field < n; ++field) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos)
            return {};
        start = found + 1;
    }
    const std::size_t end = text.find(separator, start);
    // The last field runs to the end of the text, and two separators in a row give an empty field.
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

double Val(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i)
        value = value * 10.0 + (text[i] - '0');
    // Each fraction digit is added at a scale shrunk tenfold per digit: "-2.5" reads as 2 + 5 *
    // 0.1, then the sign makes it -2.5.
    if (i < text.size() && text[i] == '.') {
        double scale = 1.0;
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i) {
            scale /= 10.0;
            value += (text[i] - '0') * scale;
        }
    }
    return sign * value;
}

int saturatedInt(double value)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // NaN is tested first because every comparison with it is false, so it would otherwise reach
    // the cast; infinities are caught by the two clamps below.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(kMax))
        return kMax;
    if (value <= static_cast<double>(kMin))
        return kMin;
    return static_cast<int>(value);
}

std::string twoDigits(int value)
{
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

} // namespace duskwell
