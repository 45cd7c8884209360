// The Print Help page loop against a recording page surface and a fixed clock.
#include "help/printHelp.h"
#include "support/PrintDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace duskwell {
namespace {

// A recording surface fits 672 / 12 = 56 lines into a block.
constexpr int kLinesPerBlock = 56;

std::string linesOfText(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
    return text;
}

// The help window as the routine sees it: opened by reading its text, closed by close.
struct FakeHelpWindow {
    std::string content;
    bool open = false;
    int reads = 0;

    // Reading the text marks the window open and counts the read. This lets tests check that a
    // cancelled print never read, and so never opened, the window.
    HelpWindowAccess access()
    {
        return {[this] {
                    open = true;
                    ++reads;
                    return content;
                },
                [this] { open = false; }};
    }
};

struct PrintHelpTest : testing::Test {
    test::ScriptedPrinting printing;
    test::FixedClock clock;
    FakeHelpWindow help;

    bool print() { return printHelpText(printing, clock, help.access()); }

    // Every page: its footer and only its footer, in Arial, at the fixed places.
    void expectFooters(int pages)
    {
        // Each page must carry exactly two strings: its number at (40, 720) and the clock's fixed
        // date at (100, 720).
        ASSERT_EQ(printing.log.pages.size(), static_cast<std::size_t>(pages));
        for (int n = 1; n <= pages; ++n) {
            SCOPED_TRACE("page " + std::to_string(n));
            const auto& strings = printing.log.pages[n - 1].strings;
            ASSERT_EQ(strings.size(), 2u);
            EXPECT_EQ(strings[0].text, "page " + std::to_string(n));
            EXPECT_EQ(strings[0].x, 40);
            EXPECT_EQ(strings[0].y, 720);
            EXPECT_EQ(strings[1].text, "9:41 AM, 1/24/84");
            EXPECT_EQ(strings[1].x, 100);
            EXPECT_EQ(strings[1].y, 720);
            for (const auto& s : strings) {
                EXPECT_EQ(s.pen.font, "Arial");
                EXPECT_FALSE(s.pen.bold);
                EXPECT_EQ(s.pen.size, 10);
                EXPECT_EQ(s.pen.colour, RGB(0, 0, 0));
            }
        }
    }
};

TEST_F(PrintHelpTest, PagesFollowTheBlocksWithOneFooterEach)
{
    struct Row {
        const char* name;
        int lines;
        int pages;
    };
    // With 56 lines to a block, 56 lines fit on one page, 57 need two, and 168 fill exactly three.
    // An empty text still gets a page for its footer, but no block.
    const Row rows[] = {
        {"empty text: one page with only the footer", 0, 1},
        {"one line", 1, 1},
        {"exactly one full block", kLinesPerBlock, 1},
        {"one line over a block", kLinesPerBlock + 1, 2},
        {"exactly three full blocks, no blank page after", 3 * kLinesPerBlock, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both doubles are reset per row. The aggregate assignment to help sets content and leaves
        // open false and reads 0.
        printing = {};
        help = {linesOfText(row.lines)};

        EXPECT_TRUE(print());

        ASSERT_EQ(printing.log.setups.size(), 1u);
        EXPECT_FALSE(printing.log.setups[0].landscape);
        EXPECT_TRUE(printing.log.jobCompleted);
        // The text block spans y 36 to 36 + 672 = 708, so the footer at y 720 falls below it.
        EXPECT_EQ(printing.log.textWidth, 492);
        expectFooters(row.pages);

        int linesDrawn = 0;
        for (const auto& page : printing.log.pages) {
            for (const auto& block : page.blocks) {
                linesDrawn += static_cast<int>(block.lines.size());
                EXPECT_EQ(block.x, 36);
                EXPECT_EQ(block.y, 36);
                EXPECT_EQ(block.height, 672);
            }
            // A block on every page, none at all for an empty text.
            EXPECT_EQ(page.blocks.size(), row.lines > 0 ? 1u : 0u);
        }
        // The drawn lines sum to the input count, so no line is dropped or repeated across blocks.
        EXPECT_EQ(linesDrawn, row.lines);
    }
}

// The footer switches to Arial; the next page's text must be back in bold Courier.
TEST_F(PrintHelpTest, BodyIsBoldCourierOnEveryPage)
{
    // Three full blocks give three pages, so pages 2 and 3 each follow a footer drawn in Arial.
    help.content = linesOfText(3 * kLinesPerBlock);
    print();

    const test::PenState& text = printing.log.textPen;
    EXPECT_EQ(text.font, "Courier");
    EXPECT_TRUE(text.bold);
    EXPECT_EQ(text.size, 10);
    EXPECT_EQ(text.colour, RGB(0, 0, 0));
    ASSERT_EQ(printing.log.pages.size(), 3u);
    for (const auto& page : printing.log.pages) {
        ASSERT_EQ(page.blocks.size(), 1u);
        EXPECT_EQ(page.blocks[0].pen.font, "Courier");
        EXPECT_TRUE(page.blocks[0].pen.bold);
    }
}

// The moment is taken before the dialog opens, however long it stays open.
TEST_F(PrintHelpTest, TimeAndDateAreThoseOfTheCommand)
{
    // 2 × 56 + 1 = 113 lines need three pages. The date change made while the dialog is open must
    // not reach any of their footers.
    help.content = linesOfText(2 * kLinesPerBlock + 1);
    printing.whileOpen = [this] { clock.date = {"11:59 PM", "1/25/84"}; };
    print();
    expectFooters(3);
}

TEST_F(PrintHelpTest, HelpWindowIsClosedInEveryOutcome)
{
    struct Row {
        const char* name;
        bool openBefore;
        bool cancel;
    };
    const Row rows[] = {
        {"printed, window open before", true, false},
        {"printed, window closed before", false, false},
        {"cancelled, window open before", true, true},
        {"cancelled, window closed before", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        printing = {};
        printing.cancel = row.cancel;
        help = {"Some help."};
        // open is set after the aggregate assignment, which would otherwise reset it to false.
        help.open = row.openBefore;

        EXPECT_TRUE(print());

        EXPECT_FALSE(help.open);
        if (row.cancel) {
            EXPECT_TRUE(printing.log.pages.empty()) << "nothing is drawn after a cancel";
            // A cancel returns before the text is read, so reads stays 0 and no page is drawn.
            EXPECT_EQ(help.reads, 0) << "a cancel does not open the help window";
        } else {
            expectFooters(1);
        }
    }
}

} // namespace
} // namespace duskwell
