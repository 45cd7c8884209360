// Reading the update manifest and comparing its version, without any window or network.
#include "update/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace duskwell;

namespace {

// Shared by several tests: three elements with no root and no declaration.
const std::string kExamplePage = "<CurrentVersion>1.2.0</CurrentVersion>"
                                 "<Description>Fixes and improvements.</Description>"
                                 "<Free>Yes</Free>";

} // namespace

TEST(Manifest, TagsAreBuiltFromTheElementName)
{
    EXPECT_EQ(startTag("Free"), "<Free>");
    EXPECT_EQ(endTag("Free"), "</Free>");
}

TEST(Manifest, ReturnValueTakesTheFirstElementCharacterForCharacter)
{
    // name only labels failures; element is the tag name looked up in page.
    struct Row {
        const char* name;
        std::string page;
        const char* element;
        std::string expected;
    };
    // The rows pin a plain text search. The start tag must match byte for byte, so attributes or
    // another case miss, and the first start tag wins. The value is every byte up to the next end
    // tag, with markup, blanks, entities and NUL included; a missing end tag gives an empty
    // string.
    const std::vector<Row> rows = {
        {"example page, version", kExamplePage, "CurrentVersion", "1.2.0"},
        {"example page, description", kExamplePage, "Description", "Fixes and improvements."},
        {"example page, free", kExamplePage, "Free", "Yes"},
        {"reordered under a root, after a declaration",
         "<?xml version=\"1.0\"?>\n<duskwell>\n  <Free>Yes</Free>\n"
         "  <Description>Fixes.</Description>\n  <CurrentVersion>1.2.0</CurrentVersion>\n"
         "</duskwell>\n",
         "CurrentVersion", "1.2.0"},
        {"blanks and line breaks kept", "<CurrentVersion>\n 1.2.0 \r\n</CurrentVersion>",
         "CurrentVersion", "\n 1.2.0 \r\n"},
        {"markup and entities kept", "<Description>a &amp; <b>b</b></Description>", "Description",
         "a &amp; <b>b</b>"},
        {"empty element", "<Free></Free>", "Free", ""},
        {"first of two", "<Free>No</Free><Free>Yes</Free>", "Free", "No"},
        {"closing tag before the opening tag is skipped", "</Free><Free>Yes</Free>", "Free", "Yes"},
        {"tag with an attribute does not match", "<Free lang=\"en\">Yes</Free>", "Free", ""},
        {"name in another case does not match", "<free>Yes</free>", "Free", ""},
        {"missing element", kExamplePage, "Price", ""},
        {"missing closing tag", "<CurrentVersion>1.2.0", "CurrentVersion", ""},
        {"closing tag only", "1.2.0</CurrentVersion>", "CurrentVersion", ""},
        {"empty page", "", "Free", ""},
        {"value with a NUL byte", std::string("<Free>Y\0s</Free>", 16), "Free",
         std::string("Y\0s", 3)},
    };
    for (const Row& row : rows) {
        // SCOPED_TRACE puts the row's name into any failure reported inside this iteration.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(returnValue(row.page, row.element), row.expected);
    }
}

TEST(Manifest, ElementValueTellsAMissingElementFromAnEmptyOne)
{
    // returnValue gives an empty string in both cases; elementValue keeps them apart, with nullopt
    // meaning no complete element.
    EXPECT_EQ(elementValue("<Free></Free>", "Free"), std::string());
    EXPECT_EQ(elementValue("<Free>Yes", "Free"), std::nullopt);
    EXPECT_EQ(elementValue("<html>Not Found</html>", "CurrentVersion"), std::nullopt);
}

TEST(Manifest, VersionTestComparesTheFirstThreeFieldsForEquality)
{
    struct Row {
        const char* name;
        const char* version;
        bool current;
    };
    // Each row is compared with 1.1.0, the major, minor and bug numbers passed below.
    const std::vector<Row> rows = {
        // The program's own version, however it is written.
        {"same version", "1.1.0", true},
        {"missing bug field reads as 0", "1.1", true},
        {"fourth field ignored", "1.1.0.7", true},
        {"leading zeros", "01.1.0", true},
        {"on its own line", "\n1.1.0\n", true},
        // Any other version, higher or lower, is offered as new.
        {"newer bug release", "1.1.1", false},
        {"newer minor release", "1.2.0", false},
        {"newer major release", "2.0.0", false},
        {"older release", "1.0.9", false},
        // Text that is not a version at all.
        {"empty", "", false},
        {"letter before the major number", "V1.1.0", false},
        {"major field reads as 0", "0b1.1.0", false},
        {"huge numbers", "99999999999999999999999999999999999999999.1.0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isCurrentVersion(row.version, 1, 1, 0), row.current);
    }
    // With 0.0.0 as the program's version, "0b2" stops at the b and reads 0, and the next fields
    // read 0 and 0, so it matches. The same reading turns "0b1.1.0" above into 0.1.0, which
    // differs from 1.1.0.
    EXPECT_TRUE(isCurrentVersion("0b2.0.0", 0, 0, 0))
        << "a field is read up to its first non-digit";
}

TEST(Manifest, FreeIsYesIgnoringCaseOnly)
{
    for (const char* yes : {"Yes", "yes", "YES"}) {
        SCOPED_TRACE(yes);
        EXPECT_TRUE(isFreeUpgrade(yes));
    }
    // No trimming and no prefix match: the text must be exactly three letters spelling yes.
    for (const char* no : {"No", "Maybe", "", " Yes", "Yes ", "Yess", "Ye"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(isFreeUpgrade(no));
    }
    // returnValue of a missing element is empty, which is not yes.
    EXPECT_FALSE(isFreeUpgrade(returnValue(kExamplePage, "Paid"))) << "a missing element is paid";
}

TEST(Manifest, AddressIsTheSiteFollowedByTheManifestPath)
{
    EXPECT_EQ(manifestUrl("http://www.example.com"), "http://www.example.com/Updates/duskwell.xml");
}

TEST(Manifest, ShownTextKeepsTheStartWithinBothLimitsAndCutsBetweenCharacters)
{
    // Sizes are UTF-8 byte counts; the limit below counts characters, not bytes.
    const std::string euro = "\u20ac";     // three bytes
    const std::string face = "\U0001F600"; // four bytes
    const std::string ellipsis = "\u2026";
    // Builds n copies of s end to end; an n of 0 gives an empty string.
    const auto times = [](const std::string& s, int n) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += s;
        return all;
    };
    struct Row {
        const char* name;
        std::string text;
        std::string shown; // with at most 8 characters on at most 3 lines
    };
    // Limits here are 8 characters and 3 lines, and a cut text ends in the ellipsis, which takes
    // one of the 8. Nine ASCII letters keep 7, and "a" plus ten euros keeps the a, six euros and
    // the ellipsis. At the third line break the cut falls on that break, so 5000 newlines keep two
    // of them plus the ellipsis.
    const std::vector<Row> rows = {
        // Within the limits: the text as it is.
        {"empty", "", ""},
        {"exactly eight characters", "abcdefgh", "abcdefgh"},
        {"eight characters of three bytes", times(euro, 8), times(euro, 8)},
        {"three lines", "a\nb\nc", "a\nb\nc"},
        {"CR LF ends one line", "a\r\nb\r\nc", "a\r\nb\r\nc"},
        // Over a limit: the start, the ellipsis counted in the limit.
        {"nine characters", "abcdefghi", "abcdefg" + ellipsis},
        {"a megabyte", std::string(1000 * 1000, 'x'), "xxxxxxx" + ellipsis},
        {"three-byte characters after one byte", "a" + times(euro, 10),
         "a" + times(euro, 6) + ellipsis},
        {"four-byte characters", times(face, 9), times(face, 7) + ellipsis},
        {"four lines", "a\nb\nc\nd", "a\nb\nc" + ellipsis},
        {"four lines ended by CR", "a\rb\rc\rd", "a\rb\rc" + ellipsis},
        {"four lines ended by CR LF", "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc" + ellipsis},
        {"thousands of empty lines", std::string(5000, '\n'), "\n\n" + ellipsis},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shownText(row.text, 8, 3), row.shown);
    }
    // A limit of zero characters leaves no room even for the ellipsis.
    EXPECT_EQ(shownText("abc", 0, 3), "");
}
