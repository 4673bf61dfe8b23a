/*
 * Parses score text from memory and checks the fields it fills, or that it is refused. The good
 * score sets its values away from simple ones, so a setting stored in the wrong field is likely to
 * show.
 */
#include "tools/sounds/Score.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

bool parse(const std::string& text, Score& score) {
    std::istringstream in(text);
    return Score::parse(in, score);
}

TEST(Score, ReadsSettingsAndNotes) {
    Score score;
    ASSERT_TRUE(
        parse("# a comment\nrate 32000\nchannels 2\nlength 1.5\nloop 1\nreverb 0.2 0.7\nlowpass 8000\n"
              "normalize lufs -18\nfade 0.01 0.02\n"
              "note bell 0.25 0.5 440 0.8 -0.5 0.7   # trailing comment\nnote pad 1 0.5 220 0.3 0.2\n",
              score));
    EXPECT_EQ(score.rate, 32000);
    EXPECT_EQ(score.channels, 2);
    EXPECT_DOUBLE_EQ(score.length, 1.5);
    EXPECT_TRUE(score.loop);
    EXPECT_DOUBLE_EQ(score.reverb, 0.2);
    EXPECT_DOUBLE_EQ(score.roomSize, 0.7);
    EXPECT_DOUBLE_EQ(score.lowpass, 8000);
    EXPECT_EQ(score.normalize, "lufs");
    EXPECT_DOUBLE_EQ(score.target, -18);
    EXPECT_DOUBLE_EQ(score.fadeOut, 0.02);
    ASSERT_EQ(score.notes.size(), 2u);
    EXPECT_EQ(score.notes[0].instrument, "bell");
    EXPECT_DOUBLE_EQ(score.notes[0].start, 0.25);
    EXPECT_DOUBLE_EQ(score.notes[0].pan, -0.5);
    EXPECT_DOUBLE_EQ(score.notes[0].param, 0.7);
    // The second note leaves out its last number, while the first gives 0.7.
    EXPECT_DOUBLE_EQ(score.notes[1].param, 1.0) << "param defaults to 1";
}

TEST(Score, RejectsMalformedScores) {
    // Each text breaks one rule: too many channels, an unknown normalize mode, a note with too few
    // numbers, a zero length, an unknown keyword, no length at all, and a start that is not a
    // number.
    const char* bad[] = {
        "length 1\nchannels 3\n",
        "length 1\nnormalize loud -18\n",
        "length 1\nnote bell 0 1 440\n",
        "length 0\n",
        "length 1\nvolume 3\n",
        "rate 44100\n",
        "length 1\nnote bell x 1 440 1 0\n",
    };
    for (const char* text : bad) {
        Score score;
        EXPECT_FALSE(parse(text, score)) << text;
    }
}

} // namespace
