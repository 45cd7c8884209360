// An overlay double that records what the program asks of it.
#pragma once

#include "platform/OverlayWindow.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duskwell::test {

struct OverlayLog {
    int createCalls = 0;
    int createResult = 0; // what Create answers
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    // "Create", "Show", "Hide", "Clear", "Fill", "Flush", "CoverDisplays"
    std::vector<std::string> calls;
    double red = -1, green = -1, blue = -1, alpha = -1; // last fill colour
    int fills = 0;
    std::vector<std::array<double, 4>> fillColours; // every fill's, in order
    std::vector<WarmthGain> warmths;                // every setWarmth, in order
    // What warmthProblem() answers: by default as a layer that leaves warmth to display gamma.
    std::optional<platform::WarmthProblem> warmthProblem = platform::WarmthProblem::NoRoute;
    // What problem() answers, and whom to tell when a test changes it.
    std::optional<platform::LayerProblem> problem;
    std::function<void()> problemChanged;
};

class RecordingOverlay : public platform::OverlayWindow {
public:
    explicit RecordingOverlay(OverlayLog& log) : m_log(log) {}
    int Create(int left, int top, int width, int height) override
    {
        m_log.calls.push_back("Create");
        ++m_log.createCalls;
        m_log.left = left;
        m_log.top = top;
        m_log.width = width;
        m_log.height = height;
        m_created = m_log.createResult == 0;
        return m_log.createResult;
    }
    void Show() override
    {
        m_log.calls.push_back("Show");
        m_log.visible = true;
    }
    void Hide() override
    {
        m_log.calls.push_back("Hide");
        m_log.visible = false;
    }
    int Width() const override { return m_created ? m_log.width : 0; }
    int Height() const override { return m_created ? m_log.height : 0; }
    void ClearRect(const platform::OverlayRect&) override { m_log.calls.push_back("Clear"); }
    void SetRGBFillColor(double r, double g, double b, double a) override { m_fill = {r, g, b, a}; }
    void FillRect(const platform::OverlayRect&) override
    {
        m_log.calls.push_back("Fill");
        ++m_log.fills;
        m_log.red = m_fill[0];
        m_log.green = m_fill[1];
        m_log.blue = m_fill[2];
        m_log.alpha = m_fill[3];
        m_log.fillColours.push_back(m_fill);
    }
    void Flush() override { m_log.calls.push_back("Flush"); }
    void coverDisplays() override { m_log.calls.push_back("CoverDisplays"); }
    void setWarmth(const WarmthGain& gain) override { m_log.warmths.push_back(gain); }
    std::optional<platform::WarmthProblem> warmthProblem() const override
    {
        return m_log.warmthProblem;
    }
    std::optional<platform::LayerProblem> problem() const override { return m_log.problem; }
    void onProblemChanged(std::function<void()> changed) override
    {
        m_log.problemChanged = std::move(changed);
    }

private:
    OverlayLog& m_log;
    bool m_created = false;
    std::array<double, 4> m_fill{};
};

} // namespace duskwell::test
