// The text rules: reading numbers from untrusted text.
#include "core/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace duskwell;

// Val and saturatedInt are checked together: Val reads a leading decimal number after blanks,
// stopping at the first character that cannot extend it, so exponents, hex and commas end the
// number, and text with no digits reads as 0.
TEST(Val, GivesADefinedIntegerForAnyText)
{
    struct Row {
        const char* name;
        std::string text;
        int expected;
    };
    // saturatedInt clamps to the int range, so "2147483648" gives INT_MAX and four hundred nines,
    // past any double, still give INT_MAX rather than an undefined conversion.
    const std::vector<Row> rows = {
        {"plain", "85", 85},
        {"negative", "-12", -12},
        {"plus sign", "+7", 7},
        {"leading blanks", " \t 42", 42},
        {"trailing text", "12abc", 12},
        {"fraction truncated", "99.99", 99},
        {"negative fraction truncated toward zero", "-3.9", -3},
        {"fraction only", ".9", 0},
        {"point after digits", "5.", 5},
        {"comma is no decimal point", "3,5", 3},
        {"exponent not read", "1e5", 1},
        {"hex not read", "0x10", 0},
        {"garbage", "abc", 0},
        {"empty", "", 0},
        {"sign alone", "-", 0},
        {"blank after sign", "- 5", 0},
        {"two signs", "+-5", 0},
        {"int max", "2147483647", INT_MAX},
        {"int min", "-2147483648", INT_MIN},
        {"just past int max", "2147483648", INT_MAX},
        {"just past int min", "-2147483649", INT_MIN},
        {"huge", "99999999999999999999", INT_MAX},
        {"huge negative", "-99999999999999999999", INT_MIN},
        {"past double range", std::string(400, '9'), INT_MAX},
        {"past double range negative", "-" + std::string(400, '9'), INT_MIN},
        {"long fraction", "1." + std::string(400, '9'), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(saturatedInt(Val(row.text)), row.expected);
    }
}
