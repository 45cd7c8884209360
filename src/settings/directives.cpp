// The settings file's text: reading its directive lines, and the lines it is written as.
#include "settings/directives.h"

#include <algorithm>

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

int intField(std::string_view text, int n)
{
    return saturatedInt(Val(NthField(text, ',', n)));
}

// A pause's end as the file holds it, whole seconds since 1970 UTC; anything else (a sign, a
// fraction, a number past the year 9999) is no pause rather than a guess.
std::int64_t pauseEnd(std::string_view text)
{
    constexpr std::int64_t kLatestSeconds = 253402300799; // 9999-12-31 23:59:59 UTC
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::int64_t seconds = 0;
    for (char c : text)
        seconds = seconds * 10 + (c - '0');
    return seconds > kLatestSeconds ? 0 : seconds * 1000;
}

// A warmth as the file holds it, whole kelvin within the range the controls offer; anything else
// (a sign, a fraction, a blank, a number out of range) is no warmth, so a hand-edited line can
// never leave the screen in a colour the panel cannot show or undo.
int warmthValue(std::string_view text)
{
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return kWarmthNeutral;
    int kelvin = 0;
    for (char c : text)
        kelvin = kelvin * 10 + (c - '0');
    return isWarmth(kelvin) ? kelvin : kWarmthNeutral;
}

// Written only when it has an effect, so the file of a user who never chose one stays as older
// versions write it.
void addWarmthLine(std::vector<std::string>& lines, const char* name, int kelvin)
{
    if (isWarmth(kelvin) && kelvin != kWarmthNeutral)
        lines.push_back(std::string("#") + name + ' ' + std::to_string(kelvin));
}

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

bool SettingsText::add(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size() && !m_done) {
        if (m_lineLength > 0 && bytes[at] != '\r' && bytes[at] != '\n') {
            // Inside a line: up to its end in one piece, since lines run to megabytes.
            const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
            const std::size_t length = end - at;
            if (length > kMaxReadBytes - m_read) {
                m_tooLarge = m_done = true;
                break;
            }
            m_read += length;
            if (m_lineLength < kMaxLineBytes)
                m_text.append(bytes.substr(at, std::min(length, kMaxLineBytes - m_lineLength)));
            if (m_lineLength <= kMaxLineBytes && m_lineLength + length > kMaxLineBytes)
                m_text.resize(m_lineStart + 1); // overlong: its first byte is all that counts
            m_lineLength += length;
            at = end;
            if (m_text.size() > kMaxKeptBytes)
                m_tooLarge = m_done = true;
            continue;
        }
        const char c = bytes[at++];
        if (++m_read > kMaxReadBytes) {
            m_tooLarge = m_done = true;
            break;
        }
        if (c == '\n' && m_afterCr) { // the second half of a CR LF
            m_afterCr = false;
            m_text += c;
            continue;
        }
        m_afterCr = false;
        if (c == '\r' || c == '\n') {
            if (m_lineLength == 0) { // an empty line ends the reading
                m_done = true;
                break;
            }
            m_text += c;
            m_lineLength = 0;
            m_afterCr = c == '\r';
            continue;
        }
        // The first byte of a line.
        if (c != '#' && c != '\'') { // neither directive nor comment: the reading ends
            m_done = true;
            break;
        }
        m_lineStart = m_text.size();
        m_text += c;
        m_lineLength = 1;
        if (m_text.size() > kMaxKeptBytes)
            m_tooLarge = m_done = true;
    }
    return !m_done;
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
        } else if (equalsIgnoreCase(d.name, "Schedule")) {
            prefModule.schedule = parseSchedule(d.text);
        } else if (equalsIgnoreCase(d.name, "Fade")) {
            prefModule.fadeMinutes = parseFade(d.text);
        } else if (equalsIgnoreCase(d.name, "PausedUntil")) {
            prefModule.pausedUntil = pauseEnd(d.text);
        } else if (equalsIgnoreCase(d.name, "Warmth")) {
            prefModule.warmth = warmthValue(d.text);
        } else if (equalsIgnoreCase(d.name, "NightWarmth")) {
            prefModule.nightWarmth = warmthValue(d.text);
        }
    }
}

std::vector<std::string> prefsLines(const Module1& module1, const PrefModule& prefModule)
{
    const Color c = module1.c1;
    std::vector<std::string> lines = {
        "#Window1Position " + std::to_string(prefModule.Window1Top) + "," +
            std::to_string(prefModule.Window1Left),
        "#MyTint " + prefModule.MyTint,
        "#Darkness " + std::to_string(prefModule.Darkness),
        "#Glasses " + prefModule.Glasses,
        "#MyColor " + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
            std::to_string(blueOf(c)),
    };
    if (prefModule.schedule != Schedule{} || prefModule.fadeMinutes != kDefaultFadeMinutes) {
        lines.push_back("#Schedule " + scheduleText(prefModule.schedule));
        lines.push_back("#Fade " +
                        std::to_string(std::clamp(prefModule.fadeMinutes, 0, kMaxFadeMinutes)));
    }
    // Only while a pause runs, rounded up so the tint never comes back early after a restart.
    if (prefModule.pausedUntil > 0)
        lines.push_back("#PausedUntil " + std::to_string((prefModule.pausedUntil + 999) / 1000));
    addWarmthLine(lines, "Warmth", prefModule.warmth);
    addWarmthLine(lines, "NightWarmth", prefModule.nightWarmth);
    return lines;
}

} // namespace duskwell
