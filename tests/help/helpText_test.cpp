// The help text of every desktop: its form, what it may not name, and the README's copy of it.
#include "help/helpText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace duskwell {
namespace {

using platform::Desktop;

// Each row's name is passed to SCOPED_TRACE, so a failure inside the loops says which desktop it
// came from.
struct DesktopRow {
    const char* name;
    Desktop desktop;
};
constexpr DesktopRow kDesktops[] = {
    {"Mac", Desktop::Mac}, {"Linux", Desktop::Linux}, {"Other", Desktop::Other}};
// Every desktop but the Mac: the tests compare these against the Mac's text, which is the
// reference.
constexpr DesktopRow kNotMac[] = {{"Linux", Desktop::Linux}, {"Other", Desktop::Other}};

// What exists only on the Mac, and the relaunch a display no longer needs. Matched as whole
// words, in any case.
constexpr const char* kMacOnly[] = {
    "Apple",  "Mac",        "macOS",       "Dock",    "Option key",  "Assign to All Desktops",
    "Finder", "yellow dot", "File > Hide", "crayons", "color wheel", "relaunch",
};

// Each char goes through unsigned char before std::tolower, because a negative char value would be
// outside tolower's allowed range.
std::string lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Finds word in text, ignoring case, only where it stands alone: the characters on either side
// must be absent or not letters and digits. "Mac" is found in "the Mac." but not in "Macintosh".
// After a rejected hit the search resumes one character later, so a later whole-word hit is still
// found.
bool namesWord(std::string_view text, std::string_view word)
{
    const std::string haystack = lowercase(text);
    const std::string needle = lowercase(word);
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        const std::size_t end = at + needle.size();
        if ((at == 0 || !isWordChar(haystack[at - 1])) &&
            (end == haystack.size() || !isWordChar(haystack[end])))
            return true;
    }
    return false;
}

// Returns the kMacOnly entries that the paragraph names, in table order. An empty result means the
// paragraph names nothing that exists only on the Mac.
std::vector<std::string_view> macOnlyWordsIn(std::string_view paragraph)
{
    std::vector<std::string_view> found;
    for (const char* word : kMacOnly) {
        if (namesWord(paragraph, word))
            found.push_back(word);
    }
    return found;
}

// Turns each run of whitespace into one space and drops leading and trailing whitespace: "  a\n  b
// " becomes "a b". This is what lets a Markdown quote wrapped over several lines compare equal to
// a one-line paragraph.
std::string simplified(std::string_view text)
{
    std::string out;
    for (char c : text) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

TEST(HelpText, EveryDesktopsTextHasTheHouseForm)
{
    for (const DesktopRow& row : kDesktops) {
        SCOPED_TRACE(row.name);
        const auto paragraphs = helpParagraphs(row.desktop);
        ASSERT_FALSE(paragraphs.empty());
        std::string joined;
        for (std::string_view paragraph : paragraphs) {
            SCOPED_TRACE(std::string(paragraph));
            EXPECT_FALSE(paragraph.empty());
            EXPECT_EQ(paragraph.find('\n'), std::string_view::npos);
            EXPECT_EQ(paragraph.find("   "), std::string_view::npos);
            // Two spaces between sentences: never a sentence's end, one space and a capital.
            for (std::size_t i = 0; i + 2 < paragraph.size(); ++i) {
                // With "end. Next" this is true and the test fails; "end.  Next" passes because
                // paragraph[i + 2] is then a space. The loop bound keeps i + 2 inside the
                // paragraph.
                const bool oneSpace =
                    std::string_view(".?!").find(paragraph[i]) != std::string_view::npos &&
                    paragraph[i + 1] == ' ' &&
                    std::isupper(static_cast<unsigned char>(paragraph[i + 2]));
                EXPECT_FALSE(oneSpace) << "one space after " << paragraph.substr(0, i + 1);
            }
            // helpText must be exactly the paragraphs joined by one blank line, with no separator
            // before the first.
            joined += (joined.empty() ? "" : "\n\n") + std::string(paragraph);
        }
        EXPECT_EQ(helpText(row.desktop), joined);
    }
    // The Mac text's paragraph count is pinned, so the Mac text cannot gain or lose paragraphs
    // unnoticed.
    EXPECT_EQ(helpParagraphs(Desktop::Mac).size(), 8u) << "the original text, as it was";
}

TEST(HelpText, NoParagraphElsewhereNamesTheMac)
{
    for (const DesktopRow& row : kNotMac) {
        SCOPED_TRACE(row.name);
        for (std::string_view paragraph : helpParagraphs(row.desktop)) {
            for (std::string_view word : macOnlyWordsIn(paragraph))
                ADD_FAILURE() << "\"" << word << "\" in: " << paragraph;
        }
    }
}

// A paragraph of the original text that names nothing of the Mac is true everywhere: it must
// read word for word the same on every desktop.
TEST(HelpText, ParagraphsTrueEverywhereAreKeptWordForWord)
{
    int kept = 0;
    for (std::string_view original : helpParagraphs(Desktop::Mac)) {
        if (!macOnlyWordsIn(original).empty())
            continue;
        ++kept;
        // Checks exact equality with some paragraph of the other desktop, so even a spacing change
        // fails this test.
        for (const DesktopRow& row : kNotMac) {
            SCOPED_TRACE(row.name);
            const auto paragraphs = helpParagraphs(row.desktop);
            EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), original), paragraphs.end())
                << original;
        }
    }
    EXPECT_GE(kept, 3) << "the control panel, saved settings and credit paragraphs at least";
    for (const DesktopRow& row : kNotMac) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helpParagraphs(row.desktop).back(), helpParagraphs(Desktop::Mac).back())
            << "the credit stays last";
    }
}

// The README's user guide quotes the Linux help text: the quoted paragraphs of its "Help"
// section, with Markdown's line wrapping undone, are the window's paragraphs in order.
TEST(HelpText, ReadmeQuotesTheLinuxText)
{
    std::ifstream readme(DUSKWELL_README);
    ASSERT_TRUE(readme) << DUSKWELL_README;
    std::vector<std::string> quoted;
    bool inSection = false;
    bool inParagraph = false;
    for (std::string line; std::getline(readme, line);) {
        // Any "## " heading ends the previous section, and only a heading that is exactly "##
        // Help" starts the one that is read.
        if (line.starts_with("## ")) {
            inSection = line == "## Help";
            inParagraph = false;
            continue;
        }
        if (!inSection)
            continue;
        // A line that is not a quote, or a ">" line holding only whitespace, ends the current
        // quoted paragraph. The next quoted line then starts a new one.
        if (!line.starts_with(">") || simplified(line.substr(1)).empty()) {
            inParagraph = false;
            continue;
        }
        if (!inParagraph)
            quoted.emplace_back();
        inParagraph = true;
        // Wrapped lines are joined with a space and the ">" removed: "> Two" and "> lines" give "
        // Two lines", which simplified later turns into "Two lines".
        quoted.back() += ' ' + line.substr(1);
    }

    std::vector<std::string> expected;
    for (std::string_view paragraph : helpParagraphs(Desktop::Linux))
        expected.push_back(simplified(paragraph));
    for (std::string& paragraph : quoted)
        paragraph = simplified(paragraph);
    EXPECT_EQ(quoted, expected);
}

} // namespace
} // namespace duskwell
