// A display gamma double that records what the program sets and restores.
#pragma once

#include "platform/DisplayGamma.h"

#include <array>
#include <vector>

namespace duskwell::test {

struct GammaLog {
    bool usable = false; // what start answers
    int starts = 0;
    std::array<int, 4> startBounds{};           // left, top, width, height
    std::vector<std::array<double, 4>> applied; // red, green, blue, alpha of each apply
    std::vector<WarmthGain> warmth;             // the warmth of each apply
    int restores = 0;
    int covers = 0;       // calls of coverDisplays
    bool on = false;      // our ramps are on the displays
    bool another = false; // what anotherNightLight answers
    int asked = 0;        // calls of anotherNightLight
    int looks = 0;        // calls of lookAgain
    bool offered = false; // what offered answers: the session has a way to set ramps
};

class RecordingGamma : public platform::DisplayGamma {
public:
    explicit RecordingGamma(GammaLog& log) : m_log(log) {}
    ~RecordingGamma() override { restore(); }
    bool start(int left, int top, int width, int height) override
    {
        ++m_log.starts;
        m_log.startBounds = {left, top, width, height};
        return m_log.usable;
    }
    void apply(double red, double green, double blue, double alpha,
               const WarmthGain& warmth) override
    {
        m_log.applied.push_back({red, green, blue, alpha});
        m_log.warmth.push_back(warmth);
        m_log.on = true;
    }
    void restore() override
    {
        if (m_log.on)
            ++m_log.restores;
        m_log.on = false;
    }
    bool coverDisplays() override
    {
        restore();
        ++m_log.covers;
        return m_log.usable;
    }

    bool anotherNightLight() const override
    {
        ++m_log.asked;
        return m_log.another;
    }
    void lookAgain() override { ++m_log.looks; }
    bool offered() const override { return m_log.offered; }

private:
    GammaLog& m_log;
};

} // namespace duskwell::test
