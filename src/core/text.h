// The program's text rules: case-insensitive equality, fields, and reading numbers from text.
#pragma once

#include <string>
#include <string_view>

namespace duskwell {

// ASCII case-insensitive equality, the program's rule for comparing texts.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The text with ASCII capitals turned to lower case.
std::string asciiLowercase(std::string_view text);

// Whether c is one of the ASCII digits 0 to 9, whatever the locale.
constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number from 0 to 99 as two digits: 7 gives "07".
std::string twoDigits(int value);

// The n-th field of a text split at a separator, counted from 1; empty when there are fewer.
std::string_view NthField(std::string_view text, char separator, int n);

// The number a text begins with, read the same way in every locale: leading blanks and line
// breaks, an optional sign, digits and an optional fraction. Text that does not start with a
// number gives 0; a number too long for a double grows to infinity rather than overflowing.
double Val(std::string_view text);

// A number as a 32-bit integer: the fraction cut off toward zero, values past the range clamped
// to its ends (converting a double that does not fit an int would be undefined).
int saturatedInt(double value);

} // namespace duskwell
