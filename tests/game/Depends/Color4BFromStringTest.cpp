// Colour texts of the pen table: what parses, what gives transparent black, and which failures are reported.
#include "Classes/Depends/Color4BFromString.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of texts through Color4BFromString and compares both the colour and the log for
// each. A text of the wrong shape, with braces missing or out of place or not four parts, gives
// kNone silently, while a number outside 0 to 255 gives kNone and one log line.
struct ColourTextCase {
    const char* text;
    engine::Color4B expected;
    bool reported;
};

// Also the right result for "{0,0,0,0}", so the colour alone does not tell a failure from a parsed
// value.
constexpr engine::Color4B kNone{0, 0, 0, 0};

TEST(Color4BFromString, ParsesFourNumbersInBracesAndRejectsEverythingElse) {
    const ColourTextCase cases[] = {
        {"{255,0,128,255}", {255, 0, 128, 255}, false},
        {"x{ 10, 20, 30, 40 }y", {10, 20, 30, 40}, false},
        {"{0,0,0,0}", kNone, false},
        {"{+7,8x,9 9,\t12}", {7, 8, 9, 12}, false},
        {"{ ,a,2,3}", {0, 0, 2, 3}, false},
        {"{1,2,3,4}}{", {1, 2, 3, 4}, false},
        {nullptr, kNone, false},
        {"", kNone, false},
        {"1,2,3,4", kNone, false},
        {"{1,2,3,4", kNone, false},
        {"{}", kNone, false},
        {"{1,2,3}", kNone, false},
        {"{1,2,3,4,5}", kNone, false},
        {"{1,,2,3}", kNone, false},
        {"{1,2,3,}", kNone, false},
        {",{1,2,3,4}", {1, 2, 3, 4}, false},
        {"}{1,2,3,4}", kNone, false},
        {"{{1,2,3,4}", kNone, false},
        {"{1,2,3,256}", kNone, true},
        {"{-1,0,0,0}", kNone, true},
        {"{0,0,0,4294967295}", kNone, true},
    };
    for (const ColourTextCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // A new capture for each case keeps one case's line out of the next.
        LogCapture log;
        const engine::Color4B colour = Color4BFromString(c.text);
        EXPECT_EQ(colour, c.expected);
        if (c.reported)
            EXPECT_EQ(log.lines(), std::vector<std::string>{"RGBA less than 255"});
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

} // namespace
