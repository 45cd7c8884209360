// Fuzz target: any bytes as a settings file, through the reader, the value mapping and the writer.
#include "settings/directives.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace duskwell;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    PrefModule prefs;
    Module1 module1;
    extractDirectives(text, prefs.gDirectives);
    for (const directiveClass& d : prefs.gDirectives) {
        require(d.name.find_first_of("\r\n ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
        require(d.text.find_first_of("\r\n") == std::string::npos);
    }
    applyDirectives(prefs.gDirectives, module1, prefs);
    require(module1.c1 <= 0xFFFFFFu);

    // Gathered as a file is read, in two reads split anywhere, the text reads the same (the
    // inputs are shorter than the longest line it keeps whole).
    if (size <= SettingsText::kMaxLineBytes) {
        SettingsText gathered;
        const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
        if (gathered.add(text.substr(0, split)))
            gathered.add(text.substr(split));
        std::vector<directiveClass> again;
        extractDirectives(gathered.text(), again);
        require(again.size() == prefs.gDirectives.size());
        for (std::size_t i = 0; i < again.size(); ++i)
            require(again[i].name == prefs.gDirectives[i].name &&
                    again[i].text == prefs.gDirectives[i].text);
    }

    // Whatever was read is saved and read back unchanged.
    const std::vector<std::string> lines = prefsLines(module1, prefs);
    // The five of every version, the schedule's two, a pause's end, and the two warmths.
    require(lines.size() >= 5 && lines.size() <= 10);
    const std::string saved = joined(lines);
    PrefModule reloaded;
    Module1 reloadedModule;
    extractDirectives(saved, reloaded.gDirectives);
    require(reloaded.gDirectives.size() == lines.size());
    applyDirectives(reloaded.gDirectives, reloadedModule, reloaded);
    require(joined(prefsLines(reloadedModule, reloaded)) == saved);
    require(reloaded.MyTint == prefs.MyTint && reloaded.Glasses == prefs.Glasses &&
            reloaded.Darkness == prefs.Darkness && reloaded.Window1Top == prefs.Window1Top &&
            reloaded.Window1Left == prefs.Window1Left && reloadedModule.c1 == module1.c1 &&
            reloaded.schedule == prefs.schedule && reloaded.fadeMinutes == prefs.fadeMinutes &&
            reloaded.pausedUntil == prefs.pausedUntil && reloaded.warmth == prefs.warmth &&
            reloaded.nightWarmth == prefs.nightWarmth);
    require(isWarmth(prefs.warmth) && isWarmth(prefs.nightWarmth));
    require(prefs.fadeMinutes >= 0 && prefs.fadeMinutes <= kMaxFadeMinutes);

    // The whole input as one number.
    const double value = Val(text);
    const int whole = saturatedInt(value);
    require(value >= 0 ? whole >= 0 : whole <= 0);
    return 0;
}
