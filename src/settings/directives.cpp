// The settings file's text: reading its directive lines, and the five lines it is written as.
#include "settings/directives.h"

#include "tint/tint.h"

#include <cmath>
#include <limits>

namespace duskwell {

namespace {

// The next line of the text and the position after its line end (LF, CR LF or a lone CR).
struct Line {
    std::string_view text;
    std::size_t next = 0;
};

Line lineAt(std::string_view text, std::size_t start)
{
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
        return {text.substr(start), text.size()};
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n')
        ++next;
    return {text.substr(start, end - start), next};
}

std::string asciiLowercase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int intField(std::string_view text, int n) { return saturatedInt(Val(NthField(text, ',', n))); }

} // namespace

void extractDirectives(std::string_view text, std::vector<directiveClass>& directives)
{
    std::size_t position = 0;
    while (position < text.size()) {
        const Line line = lineAt(text, position);
        position = line.next;
        if (line.text.empty() || (line.text[0] != '#' && line.text[0] != '\''))
            return;
        if (line.text[0] == '\'')
            continue;
        const std::size_t space = line.text.find(' ');
        if (space == std::string_view::npos)
            continue;
        directives.push_back({std::string(line.text.substr(space + 1)),
                              asciiLowercase(line.text.substr(1, space - 1))});
    }
}

double Val(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1.0 : 1.0;
        ++i;
    }
    // Plain IEEE arithmetic: a very long number grows to infinity, which saturatedInt clamps.
    double value = 0.0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 1.0;
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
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
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(kMax))
        return kMax;
    if (value <= static_cast<double>(kMin))
        return kMin;
    return static_cast<int>(value);
}

std::string_view NthField(std::string_view text, char separator, int n)
{
    if (n < 1)
        return {};
    std::size_t start = 0;
    for (int field = 1; field < n; ++field) {
        const std::size_t comma = text.find(separator, start);
        if (comma == std::string_view::npos)
            return {};
        start = comma + 1;
    }
    const std::size_t end = text.find(separator, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

void applyDirectives(const std::vector<directiveClass>& directives, Module1& module1,
                     PrefModule& prefModule)
{
    for (const directiveClass& d : directives) {
        if (equalsIgnoreCase(d.name, "Window1Position")) {
            prefModule.Window1Top = intField(d.text, 1);
            prefModule.Window1Left = intField(d.text, 2);
        } else if (equalsIgnoreCase(d.name, "MyTint")) {
            prefModule.MyTint = d.text;
        } else if (equalsIgnoreCase(d.name, "Darkness")) {
            prefModule.Darkness = saturatedInt(Val(d.text));
        } else if (equalsIgnoreCase(d.name, "Glasses")) {
            prefModule.Glasses = d.text;
        } else if (equalsIgnoreCase(d.name, "MyColor")) {
            module1.c1 = RGB(intField(d.text, 1), intField(d.text, 2), intField(d.text, 3));
        }
    }
}

std::array<std::string, 5> prefsLines(const Module1& module1, const PrefModule& prefModule)
{
    const Color c = module1.c1;
    return {
        "#Window1Position " + std::to_string(prefModule.Window1Top) + "," +
            std::to_string(prefModule.Window1Left),
        "#MyTint " + prefModule.MyTint,
        "#Darkness " + std::to_string(prefModule.Darkness),
        "#Glasses " + prefModule.Glasses,
        "#MyColor " + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
            std::to_string(blueOf(c)),
    };
}

} // namespace duskwell
