// A recording page surface, a scripted print dialog and a fixed clock, for printing tests.
#pragma once

#include "platform/Clock.h"
#include "platform/Printing.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duskwell::test {

// The surface's settings at the moment something was drawn.
struct PenState {
    std::string font;
    double size = 0;
    Color colour = 0;
    bool bold = false;
};

struct DrawnString {
    std::string text;
    double x = 0, y = 0;
    PenState pen;
};

struct DrawnBlock {
    double x = 0, y = 0, height = 0;
    std::vector<std::string> lines;
    PenState pen;
};

struct PrintedPage {
    std::vector<DrawnBlock> blocks;
    std::vector<DrawnString> strings;
};

// What every job drew, kept after the surface is gone.
struct PrintLog {
    std::vector<platform::PageSetup> setups; // one per dialog shown
    std::vector<PrintedPage> pages;          // pages of the last job
    PenState textPen;                        // the settings in force when the text was set
    double textWidth = 0;
    bool jobCompleted = false; // the surface was released
};

// Lays the text out as one line per line break, each lineHeight points tall, so a test can
// say exactly how many lines fill a block.
class RecordingPageSurface : public platform::PageSurface {
public:
    RecordingPageSurface(PrintLog& log, double lineHeight) : m_log(log), m_lineHeight(lineHeight)
    {
        m_log.pages.assign(1, {});
        m_log.jobCompleted = false;
    }
    ~RecordingPageSurface() override { m_log.jobCompleted = true; }

    void setTextFont(const std::string& family) override { m_pen.font = family; }
    void setTextSize(double points) override { m_pen.size = points; }
    void setForeColor(Color colour) override { m_pen.colour = colour; }
    void setBold(bool bold) override { m_pen.bold = bold; }
    void drawString(const std::string& text, double x, double y) override
    {
        m_log.pages.back().strings.push_back({text, x, y, m_pen});
    }
    void setText(const std::string& text, double width) override
    {
        m_log.textPen = m_pen;
        m_log.textWidth = width;
        m_lines.clear();
        m_next = 0;
        std::string::size_type start = 0;
        while (!text.empty()) {
            const auto end = text.find('\n', start);
            m_lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    void drawBlock(double x, double y, double height) override
    {
        DrawnBlock block{x, y, height, {}, m_pen};
        const auto fit = static_cast<std::size_t>(height / m_lineHeight);
        for (std::size_t i = 0; m_next < m_lines.size() && (i < fit || i == 0); ++i)
            block.lines.push_back(m_lines[m_next++]);
        m_log.pages.back().blocks.push_back(block);
    }
    bool atEnd() const override { return m_next >= m_lines.size(); }
    void nextPage() override { m_log.pages.emplace_back(); }

private:
    PrintLog& m_log;
    double m_lineHeight;
    PenState m_pen;
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

// The print dialog: confirmed unless cancel is set; whileOpen runs while it is "open".
class ScriptedPrinting : public platform::Printing {
public:
    PrintLog log;
    bool cancel = false;
    double lineHeight = 12;
    std::function<void()> whileOpen;

    std::unique_ptr<platform::PageSurface>
    openPrinterDialog(const platform::PageSetup& setup) override
    {
        log.setups.push_back(setup);
        if (whileOpen)
            whileOpen();
        if (cancel)
            return nullptr;
        return std::make_unique<RecordingPageSurface>(log, lineHeight);
    }
};

class FixedClock : public platform::Clock {
public:
    platform::LocalDate date{"9:41 AM", "1/24/84"};
    std::int64_t ms = 0;    // the instant, set by each test that needs one
    std::int64_t steps = 0; // how far the clock was set, beyond the time that passed
    platform::LocalDate now() const override { return date; }
    std::int64_t msSinceEpoch() const override { return ms; }
    std::int64_t steadyMs() const override { return ms - steps; }
    // The system clock is set by `by` (back when negative) while no time passes.
    void step(std::int64_t by)
    {
        ms += by;
        steps += by;
    }
};

} // namespace duskwell::test
