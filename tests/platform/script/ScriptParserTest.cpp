/*
 * Checks how script text becomes a list of ScriptCommand records, one per line that holds a
 * command, with the arguments in fields that several kinds share. Valid single commands go through
 * only(), and malformed ones through a table of texts with the expected line and message. A parse
 * yields either every command or none: an error leaves the list empty and reports one line number
 * and reason.
 */
#include "platform/script/ScriptParser.h"

#include <gtest/gtest.h>

namespace {

using Kind = ScriptCommand::Kind;

// Parses a text that must hold exactly one command. The EXPECTs do not stop the test, so a failed
// parse returns a default command instead of reading past an empty list.
ScriptCommand only(const std::string& text) {
    ScriptParser::Result r = ScriptParser::parse(text);
    EXPECT_TRUE(r.ok()) << "line " << r.errorLine << ": " << r.error;
    EXPECT_EQ(r.commands.size(), 1u);
    return r.commands.empty() ? ScriptCommand{} : r.commands[0];
}

TEST(ScriptParser, EachCommandReadsItsArguments) {
    ScriptCommand size = only("size 1536 2048");
    EXPECT_EQ(size.kind, Kind::Size);
    EXPECT_EQ(size.width, 1536);
    EXPECT_EQ(size.height, 2048);

    ScriptCommand lang = only("lang DE");
    EXPECT_EQ(lang.kind, Kind::Lang);
    // The language code is stored in lower case, whatever case the script uses.
    EXPECT_EQ(lang.text, "de");

    ScriptCommand wait = only("wait 2.5");
    EXPECT_EQ(wait.kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(wait.seconds, 2.5);

    ScriptCommand tap = only("tap 320 533.33");
    EXPECT_EQ(tap.kind, Kind::Tap);
    // The text names no finger, and tap has no argument for one: it is finger 0.
    EXPECT_EQ(tap.finger, 0);
    EXPECT_FLOAT_EQ(tap.x, 320);
    EXPECT_FLOAT_EQ(tap.y, 533.33f);

    ScriptCommand drag = only("drag 10 20 -30 40.5 0.75");
    EXPECT_EQ(drag.kind, Kind::Drag);
    EXPECT_FLOAT_EQ(drag.x, 10);
    EXPECT_FLOAT_EQ(drag.y, 20);
    // The start goes into x and y, the end into x2 and y2. Coordinates may be negative, unlike
    // times.
    EXPECT_FLOAT_EQ(drag.x2, -30);
    EXPECT_FLOAT_EQ(drag.y2, 40.5f);
    EXPECT_DOUBLE_EQ(drag.seconds, 0.75);

    EXPECT_EQ(only("back").kind, Kind::Back);

    ScriptCommand shot = only("shot home/title.png");
    EXPECT_EQ(shot.kind, Kind::Shot);
    EXPECT_EQ(shot.text, "home/title.png");
    // Without --scale the field still holds 1, so the number alone does not tell whether the
    // option was given; scaled does.
    EXPECT_EQ(shot.scale, 1);
    ScriptCommand dense = only("shot --scale 2.5 home/title@2.png");
    EXPECT_EQ(dense.kind, Kind::Shot);
    EXPECT_EQ(dense.text, "home/title@2.png");
    // 2.5 is exact in binary, so plain equality holds here, while 533.33 needs the tolerant
    // comparison.
    EXPECT_EQ(dense.scale, 2.5f);
    EXPECT_TRUE(dense.scaled);
    EXPECT_FALSE(shot.scaled);
    // A command of its own, which stores its number in the same field as the option of shot.
    ScriptCommand run = only("scale 2");
    EXPECT_EQ(run.kind, Kind::Scale);
    EXPECT_EQ(run.scale, 2);

    ScriptCommand scene = only("expect-scene HomeScene");
    EXPECT_EQ(scene.kind, Kind::ExpectScene);
    EXPECT_EQ(scene.text, "HomeScene");

    ScriptCommand sound = only("expect-sound Sounds/button_play.mp3");
    EXPECT_EQ(sound.kind, Kind::ExpectSound);
    EXPECT_EQ(sound.text, "Sounds/button_play.mp3");
}

TEST(ScriptParser, FingerCommandsTakeAnOptionalFinger) {
    // The number of arguments decides how they are read: two are X and Y for finger 0, three start
    // with the finger. So "press 3 1 2" is finger 3 at (1, 2).
    struct Case {
        const char* text;
        Kind kind;
        int finger;
        float x, y;
    } cases[] = {
        {"press 1 2", Kind::Press, 0, 1, 2},     {"press 3 1 2", Kind::Press, 3, 1, 2},
        {"move 4 5", Kind::Move, 0, 4, 5},       {"move 1 4 5", Kind::Move, 1, 4, 5},
        {"release 6 7", Kind::Release, 0, 6, 7}, {"release 9 6 7", Kind::Release, 9, 6, 7},
    };
    for (const Case& c : cases) {
        ScriptCommand cmd = only(c.text);
        EXPECT_EQ(cmd.kind, c.kind) << c.text;
        EXPECT_EQ(cmd.finger, c.finger) << c.text;
        EXPECT_FLOAT_EQ(cmd.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(cmd.y, c.y) << c.text;
    }
}

TEST(ScriptParser, CommentsAndBlankLinesKeepLineNumbers) {
    ScriptParser::Result r = ScriptParser::parse("# title\n\n   \nsize 720 1280\n"
                                                 "tap 1 2   # the play button\n\twait 1\r\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].line, 4);
    EXPECT_EQ(r.commands[1].line, 5);
    EXPECT_EQ(r.commands[1].kind, Kind::Tap);
    EXPECT_EQ(r.commands[2].line, 6);
    EXPECT_DOUBLE_EQ(r.commands[2].seconds, 1);
}

TEST(ScriptParser, SetupCommandsComeFirstInAnyOrder) {
    // lang and size may swap places, but both must stand before wait: even a wait of 0 ends the
    // setup part.
    ScriptParser::Result r = ScriptParser::parse("lang fr\nsize 640 960\nwait 0\n");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.commands.size(), 3u);
}

TEST(ScriptParser, MalformedLinesNameTheirLine) {
    // Both sides of "size 100 1280" are in range, but 1280 / 100 = 12.8 is over the allowed factor
    // of 4. In quoted words an unprintable byte becomes a question mark, and a long word is cut to
    // 40 characters and three dots. The escaped question marks in the expected text keep the
    // compiler from reading a trigraph.
    struct Case {
        const char* text;
        int line;
        const char* message; // a part of the error text
    } cases[] = {
        {"jump 1 2", 1, "unknown command 'jump'"},
        {"wait 1\nsize 720 1280", 2, "size must come before any other command"},
        {"back\nlang en", 2, "lang must come before any other command"},
        {"size 720", 1, "usage: size W H"},
        {"size 720 1280 3", 1, "usage: size W H"},
        {"size 720.5 1280", 1, "bad width"},
        {"size 0 1280", 1, "between 16 and 8192"},
        {"size 100 1280", 1, "factor of 4"},
        {"lang english", 1, "two letters"},
        {"lang e1", 1, "two letters"},
        {"wait", 1, "usage: wait S"},
        {"wait soon", 1, "bad time 'soon'"},
        {"wait -1", 1, "between 0 and 3600"},
        {"wait inf", 1, "bad time"},
        {"wait nan", 1, "bad time"},
        {"\n\ntap 1", 3, "usage: tap X Y"},
        {"tap 1 2 3", 1, "usage: tap X Y"},
        {"tap x 2", 1, "bad coordinate 'x'"},
        {"tap 1 2px", 1, "bad coordinate '2px'"},
        {"press 1", 1, "usage: press [F] X Y"},
        {"move 1 2 3 4", 1, "usage: move [F] X Y"},
        {"release 10 1 2", 1, "finger must be between 0 and 9"},
        {"press 1.5 1 2", 1, "bad finger"},
        {"drag 1 2 3 4", 1, "usage: drag X1 Y1 X2 Y2 S"},
        {"drag 1 2 3 4 -2", 1, "between 0 and 3600"},
        {"back now", 1, "usage: back"},
        {"shot", 1, "usage: shot FILE"},
        {"shot a b", 1, "usage: shot FILE"},
        {"shot --scale 2", 1, "usage: shot FILE"},
        {"shot --size 2 a.png", 1, "usage: shot FILE"},
        {"shot --scale two a.png", 1, "bad scale 'two'"},
        {"shot --scale 0 a.png", 1, "above 0 and at most 4"},
        {"shot --scale 4.5 a.png", 1, "above 0 and at most 4"},
        {"scale", 1, "usage: scale N"},
        {"scale 0", 1, "above 0 and at most 4"},
        {"tap 1 1\nscale 2", 2, "scale must come before any other command"},
        {"expect-scene", 1, "usage: expect-scene NAME"},
        {"expect-scene Home-Scene", 1, "not a scene class name"},
        {"expect-sound", 1, "usage: expect-sound PATH"},
        // Words in messages are short and printable.
        {"\x01\xff\x7f 1", 1, "unknown command '\?\?\?'"},
        {"tap 12345678901234567890123456789012345678901234567890 1", 1,
         "bad coordinate '1234567890123456789012345678901234567890...'"},
    };
    for (const Case& c : cases) {
        ScriptParser::Result r = ScriptParser::parse(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << " -> " << r.error;
        // Commands before the bad line are dropped as well: "wait 1" in the second case is valid,
        // yet the list is empty.
        EXPECT_TRUE(r.commands.empty()) << c.text;
    }
}

} // namespace
