/*
 * Argument lists go through CommandLine::parse as plain strings, without a program name, and the
 * fields of the object it returns are compared. Its action tells the outcome: Play with the
 * options filled in, Help, Version, or Error with a text in error. Accepted lists come first, then
 * the flags that win over others, then a table of refused lists. The usage text is checked last,
 * against a list of flags kept by hand.
 */
#include "src/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, NoArgumentsPlaysInTheWindow) {
    CommandLine c = CommandLine::parse({});
    EXPECT_EQ(c.action, Action::Play);
    EXPECT_FALSE(c.headless);
    // The width is an optional, so a missing --size can be told from a given one; a missing
    // language is an empty string instead.
    EXPECT_FALSE(c.width.has_value());
    EXPECT_TRUE(c.lang.empty());
}

// A value may be the next argument or follow an equals sign, as --photos-dir=/p does here.
TEST(CommandLine, WindowFlags) {
    CommandLine c =
        CommandLine::parse({"--size", "360x640", "--fullscreen", "--lang", "FR", "--data-dir", "/d",
                            "--photos-dir=/p", "--seed", "42", "--frames", "3", "--trace-input"});
    // ASSERT stops the test on a refused list and prints the parser's message, as the fields below
    // would tell nothing then.
    ASSERT_EQ(c.action, Action::Play) << c.error;
    // An empty optional equals no number, so this also proves that the width was set.
    EXPECT_EQ(c.width, 360);
    EXPECT_EQ(c.height, 640);
    EXPECT_TRUE(c.fullscreen);
    // The language code is lower-cased on the way in: FR becomes fr.
    EXPECT_EQ(c.lang, "fr");
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.photosDir, "/p");
    EXPECT_EQ(c.seed, 42u);
    EXPECT_EQ(c.frames, 3);
    EXPECT_TRUE(c.traceInput);
}

// The seed and the two folders are accepted here as well as in the window; the script, the output
// folder and the sound log belong to headless runs.
TEST(CommandLine, HeadlessFlags) {
    CommandLine c = CommandLine::parse({"--headless", "--script", "play.txt", "--out", "shots", "--seed=7",
                                        "--sound-log", "sounds.log", "--data-dir", "d", "--photos-dir", "p"});
    ASSERT_EQ(c.action, Action::Play) << c.error;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.scriptFile, "play.txt");
    EXPECT_EQ(c.outDir, "shots");
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(c.soundLogFile, "sounds.log");
    EXPECT_EQ(c.dataDir, "d");
    EXPECT_EQ(c.photosDir, "p");
}

// A headless run needs a source of input, and --monkey N serves in place of --script, so the
// script name stays empty.
TEST(CommandLine, MonkeyFlags) {
    CommandLine c = CommandLine::parse(
        {"--headless", "--monkey", "1000000", "--seed", "3", "--monkey-allow-quit", "--monkey-fingers"});
    ASSERT_EQ(c.action, Action::Play) << c.error;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.monkeyEvents, 1000000);
    EXPECT_TRUE(c.monkeyAllowQuit);
    EXPECT_TRUE(c.monkeyFingers);
    EXPECT_TRUE(c.scriptFile.empty());
}

TEST(CommandLine, HelpAndVersionWinOverTheRest) {
    EXPECT_EQ(CommandLine::parse({"--help"}).action, Action::Help);
    EXPECT_EQ(CommandLine::parse({"--size", "360x640", "--help"}).action, Action::Help);
    // An unknown argument after --version is not reported.
    EXPECT_EQ(CommandLine::parse({"--version", "--bogus"}).action, Action::Version);
}

// The rows cover unknown words, missing or malformed values, and flags that are fine alone but not
// together. A well-formed value can still be out of range: 10x10 is refused just as 720x is.
TEST(CommandLine, BadArgumentsAreErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown argument: --bogus"},
        {{"stray"}, "unknown argument: stray"},
        {{"-h"}, "unknown argument: -h"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "720"}, "bad value for --size"},
        {{"--size", "720x"}, "bad value for --size"},
        {{"--size", "-720x1280"}, "bad value for --size"},
        {{"--size", "10x10"}, "bad value for --size"},
        {{"--size", "200x1280"}, "bad value for --size"},
        {{"--lang", "fra"}, "bad value for --lang"},
        {{"--seed", "-1"}, "bad value for --seed"},
        {{"--seed", "12abc"}, "bad value for --seed"},
        {{"--frames", "0"}, "bad value for --frames"},
        {{"--data-dir="}, "bad value for --data-dir"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--script", "a.txt"}, "--script needs --headless"},
        {{"--out", "shots"}, "--out needs --headless"},
        {{"--sound-log", "s"}, "--sound-log needs --headless"},
        {{"--headless", "--script", "a", "--size", "360x640"}, "--size is for the window"},
        {{"--headless", "--script", "a", "--fullscreen"}, "--fullscreen is for the window"},
        {{"--headless", "--script", "a", "--frames", "2"}, "--frames is for the window"},
        {{"--headless", "--script", "a", "--trace-input"}, "--trace-input is for the window"},
        {{"--headless", "--monkey", "0"}, "bad value for --monkey"},
        {{"--headless", "--monkey", "many"}, "bad value for --monkey"},
        {{"--headless", "--script", "a", "--monkey", "5"}, "--script and --monkey exclude each other"},
        {{"--monkey", "5"}, "--monkey needs --headless"},
        {{"--headless", "--script", "a", "--monkey-allow-quit"}, "--monkey-allow-quit needs --monkey N"},
        {{"--headless", "--script", "a", "--monkey-fingers"}, "--monkey-fingers needs --monkey N"},
    };
    for (const Case& c : cases) {
        CommandLine cl = CommandLine::parse(c.args);
        EXPECT_EQ(cl.action, Action::Error) << c.args[0];
        // A part of the text is enough, so a message may say more than the row does.
        EXPECT_NE(cl.error.find(c.message), std::string::npos) << c.args[0] << " -> " << cl.error;
    }
}

TEST(CommandLine, UsageNamesEveryFlag) {
    std::string usage = CommandLine::usage("mirthvale");
    for (const char* flag : {"--size", "--fullscreen", "--frames", "--trace-input", "--headless", "--script",
                             "--out", "--sound-log", "--seed", "--lang", "--data-dir", "--photos-dir",
                             "--help", "--version", "--monkey", "--monkey-allow-quit", "--monkey-fingers"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

} // namespace
