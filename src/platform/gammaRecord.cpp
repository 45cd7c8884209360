// The record of our gamma ramps kept while they are on the screen, so a later run can undo a
// crashed one.
#include "platform/gammaRecord.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace duskwell::platform {

namespace {

// The first line must match this exactly, or readGammaRecord gives no record at all.
constexpr std::string_view kHeader = "duskwell-gamma 1";
constexpr std::string_view kEnd = "end";
// Written and read in this order, one line each per CRTC; it matches the order of the pointers
// rampsOf returns.
constexpr std::array<std::string_view, 6> kRampNames = {"found-red", "found-green", "found-blue",
                                                        "set-red",   "set-green",   "set-blue"};
// Bounds the size both when writing (writable) and when reading (parseHeadline), so a written
// record always reads back.
constexpr std::size_t kMaxEntries = 65535; // RandR counts ramp entries in 16 bits

// Const twin of the overload below: the writer reads through these pointers, the reader fills
// through the other, both in kRampNames order.
std::array<const std::vector<std::uint16_t>*, 6> rampsOf(const CrtcRecord& c)
{
    return {&c.found.red, &c.found.green, &c.found.blue, &c.set.red, &c.set.green, &c.set.blue};
}

std::array<std::vector<std::uint16_t>*, 6> rampsOf(CrtcRecord& c)
{
    return {&c.found.red, &c.found.green, &c.found.blue, &c.set.red, &c.set.green, &c.set.blue};
}

// The headline carries one size for all six ramps, so a CRTC is written only if every ramp has
// found.red's size, from 1 to kMaxEntries.
bool writable(const CrtcRecord& c)
{
    const std::size_t size = c.found.red.size();
    if (size == 0 || size > kMaxEntries)
        return false;
    for (const auto* ramp : rampsOf(c)) {
        if (ramp->size() != size)
            return false;
    }
    return true;
}

// Splits off the text up to the next newline; false at the end of the text.
bool nextLine(std::string_view& text, std::string_view& line)
{
    // After the last newline the text is empty, so a trailing newline yields no extra empty line.
    if (text.empty())
        return false;
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    // A last line without a newline takes the rest of the text.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return true;
}

// The whole of digits must be consumed, so "12x" or "" fail; a value too large for T gives
// result_out_of_range and fails too.
template <typename T> bool parseNumber(std::string_view digits, T& value, int base = 10)
{
    if (digits.empty())
        return false;
    const char* end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value, base);
    return error == std::errc{} && ptr == end;
}

// For "crtc 63 256", crtc becomes 63 and size 256; any extra text after the size fails
// parseNumber, and size 0 is refused.
bool parseHeadline(std::string_view line, std::uint32_t& crtc, std::size_t& size)
{
    constexpr std::string_view kPrefix = "crtc ";
    if (!line.starts_with(kPrefix))
        return false;
    line.remove_prefix(kPrefix.size());
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    return parseNumber(line.substr(0, space), crtc) && parseNumber(line.substr(space + 1), size) &&
           size >= 1 && size <= kMaxEntries;
}

bool parseRamp(std::string_view line, std::string_view name, std::size_t size,
               std::vector<std::uint16_t>& ramp)
{
    // The length must be exact: name, one space, four hex digits per entry. For "found-red" with
    // 256 entries that is 9 + 1 + 1024 = 1034 characters.
    if (!line.starts_with(name) || line.size() != name.size() + 1 + 4 * size ||
        line[name.size()] != ' ')
        return false;
    line.remove_prefix(name.size() + 1);
    ramp.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (!parseNumber(line.substr(4 * i, 4), ramp[i], 16))
            return false;
    }
    return true;
}

} // namespace

std::string writeGammaRecord(const GammaRecord& record)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(kHeader);
    text += '\n';
    for (const CrtcRecord& c : record.crtcs) {
        if (!writable(c))
            continue;
        text += "crtc " + std::to_string(c.crtc) + ' ' + std::to_string(c.found.size()) + '\n';
        const auto ramps = rampsOf(c);
        for (std::size_t r = 0; r < ramps.size(); ++r) {
            text += kRampNames[r];
            text += ' ';
            for (std::uint16_t v : *ramps[r]) {
                // Four digits per value, most significant nibble first: 0x1a2b is written "1a2b",
                // and 255 is written "00ff".
                for (int shift = 12; shift >= 0; shift -= 4)
                    text += kDigits[(v >> shift) & 0xF];
            }
            text += '\n';
        }
    }
    text += kEnd;
    text += '\n';
    return text;
}

std::optional<GammaRecord> readGammaRecord(std::string_view text)
{
    std::string_view line;
    if (!nextLine(text, line) || line != kHeader)
        return std::nullopt;
    GammaRecord record;
    while (nextLine(text, line)) {
        // "end" must be the last line; any text after it rejects the whole record.
        if (line == kEnd)
            return text.empty() ? std::optional{record} : std::nullopt;
        CrtcRecord c;
        std::size_t size = 0;
        // Any other line here, a blank one included, rejects the record.
        if (!parseHeadline(line, c.crtc, size))
            return std::nullopt;
        const auto ramps = rampsOf(c);
        for (std::size_t r = 0; r < ramps.size(); ++r) {
            if (!nextLine(text, line) || !parseRamp(line, kRampNames[r], size, *ramps[r]))
                return std::nullopt;
        }
        record.crtcs.push_back(std::move(c));
    }
    return std::nullopt; // no end line: the write was cut short
}

Recovery recoveryFor(const std::optional<GammaRecord>& record,
                     const std::vector<std::pair<std::uint32_t, GammaRamps>>& shown)
{
    Recovery recovery;
    const auto isShown = [&shown](std::uint32_t crtc) {
        return std::any_of(shown.begin(), shown.end(),
                           [crtc](const auto& s) { return s.first == crtc; });
    };
    const std::vector<CrtcRecord> none;
    const std::vector<CrtcRecord>& entries = record ? record->crtcs : none;
    // Without a record there are no entries, and the doubt holds from the start.
    bool doubted = !record;
    if (!record)
        recovery.doubt = "cannot be read (cut short, or not written by Duskwell)";
    // Only the first doubt found is kept; once doubted, later entries are not examined.
    for (const CrtcRecord& entry : entries) {
        if (!doubted && !isShown(entry.crtc)) {
            doubted = true;
            recovery.doubt = "names CRTC " + std::to_string(entry.crtc) + ", which the screen lacks";
        } else if (!doubted && entry.found == entry.set) {
            doubted = true;
            recovery.doubt = "says CRTC " + std::to_string(entry.crtc) + " had the ramps it set";
        }
    }
    for (const auto& [crtc, now] : shown) {
        const CrtcRecord* entry = nullptr;
        bool named = false;
        // named records that some entry names this CRTC even when its set ramps differ from those
        // shown; such a CRTC was set since by someone else and is left alone.
        for (const CrtcRecord& e : entries) {
            if (e.crtc != crtc)
                continue;
            named = true;
            if (e.set == now) {
                entry = &e;
                break;
            }
        }
        if (entry) {
            // Found ramps equal to the set ones, or ones isRestorable refuses, are replaced by the
            // identity and flagged; the message is kept only if no earlier doubt exists.
            const bool plausible = isRestorable(entry->found) && entry->found != entry->set;
            if (!plausible && recovery.doubt.empty())
                recovery.doubt = "holds ramps for CRTC " + std::to_string(crtc) +
                                 " that no display shows (all zero, dark, constant or falling)";
            recovery.putBack.push_back({crtc, plausible ? entry->found : identityRamps(now.size()),
                                        !plausible});
        } else if (!named && doubted && now.size() > 1 && now != identityRamps(now.size()) &&
                   !(isUnsetRamp(now.red) && isUnsetRamp(now.green) && isUnsetRamp(now.blue))) {
            recovery.putBack.push_back({crtc, identityRamps(now.size()), true});
        }
    }
    return recovery;
}

} // namespace duskwell::platform
