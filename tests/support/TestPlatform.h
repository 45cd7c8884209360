// Scripted screens, dialogs, keyboard, browser and printing, a recording overlay and display
// gamma, and a fixed clock, bundled as a platform.
#pragma once

#include "platform/Autostart.h"
#include "platform/Browser.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"
#include "platform/Screens.h"
#include "platform/qt/WindowMenuPlacement.h"
#include "support/LocationDoubles.h"
#include "support/PrintDoubles.h"
#include "support/RecordingGamma.h"
#include "support/RecordingOverlay.h"
#include "support/ZoneDoubles.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duskwell::test {

class FakeScreens : public platform::Screens {
public:
    std::vector<platform::Display> list{{0, 0, 1440, 900, 0, 0, 1440, 900}};
    std::vector<platform::Display> displays() const override { return list; }
    void onChange(std::function<void()> changed) override
    {
        listeners.push_back(std::move(changed));
    }
    // The displays become `now`, and whoever listens hears of it.
    void change(std::vector<platform::Display> now)
    {
        list = std::move(now);
        for (const auto& listener : listeners)
            listener();
    }
    std::vector<std::function<void()>> listeners;
};

class ScriptedDialogs : public platform::Dialogs {
public:
    std::vector<std::string> messages;
    std::vector<std::string> notes; // the boxes that do not block
    int beeps = 0;
    std::vector<std::string> colorPrompts;
    std::optional<Color> pickedColor; // nothing: the picker is cancelled
    std::vector<platform::QuestionDialog> questions;
    std::deque<platform::QuestionAnswer> answers; // empty: Cancel

    void message(const std::string& text) override { messages.push_back(text); }
    void note(const std::string& text) override { notes.push_back(text); }
    void beep() override { ++beeps; }
    bool selectColor(Color& colour, const std::string& prompt) override
    {
        colorPrompts.push_back(prompt);
        if (!pickedColor)
            return false;
        colour = *pickedColor;
        return true;
    }
    platform::QuestionAnswer ask(const platform::QuestionDialog& question) override
    {
        questions.push_back(question);
        if (answers.empty())
            return platform::QuestionAnswer::Cancel;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class FakeKeyboard : public platform::Keyboard {
public:
    bool shift = false;
    bool isShiftDown() const override { return shift; }
};

class RecordingBrowser : public platform::Browser {
public:
    std::vector<std::string> opened;
    void openUrl(const std::string& url) override { opened.push_back(url); }
};

// Starting at login as a flag; a failure to report can be scripted.
class FakeAutostart : public platform::Autostart {
public:
    bool isOffered = true;
    bool isEnabled = false;
    std::vector<std::string> enabledWith; // the program of each enable()
    std::optional<std::string> failure;   // what enable() and disable() then report
    bool offered() const override { return isOffered; }
    bool enabled(const std::string&) const override { return isEnabled; }
    std::optional<std::string> enable(const std::string& program) override
    {
        enabledWith.push_back(program);
        if (!failure)
            isEnabled = true;
        return failure;
    }
    std::optional<std::string> disable() override
    {
        if (!failure)
            isEnabled = false;
        return failure;
    }
};

// Owns the doubles; platform() hands them out as the program expects them.
struct TestPlatform {
    FakeScreens screens;
    ScriptedDialogs dialogs;
    FakeKeyboard keyboard;
    RecordingBrowser browser;
    OverlayLog overlay;
    GammaLog gamma; // not usable unless a test says so: the layer alone tints
    ScriptedPrinting printing;
    FixedClock clock;
    FakeAutostart autostart;
    FixedZone zone{0};
    FakeLocation location;

    platform::WindowMenuPlacement menus; // the real one: menu placement needs no double
    platform::Desktop desktop = platform::Desktop::Linux;

    platform::Platform platform()
    {
        return {screens,
                [this] { return std::make_unique<RecordingOverlay>(overlay); },
                [this] { return std::make_unique<RecordingGamma>(gamma); },
                dialogs,
                keyboard,
                browser,
                printing,
                clock,
                menus,
                autostart,
                zone,
                location,
                desktop};
    }
};

} // namespace duskwell::test
