/*
 * Feeds generated sine tones to the loudness meter and compares the readings with values expected
 * from BS.1770. Each test builds its wave with the tone helper, so level, pitch, rate and length
 * are known exactly. Together they cover calibration, frequency weighting, gating and input with
 * nothing to measure.
 */
#include "tools/sounds/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

Wave tone(int rate, int channels, double dbfs, double hz, double seconds) {
    Wave wave;
    wave.rate = rate;
    wave.channels = channels;
    // The level sets the sine's peak, not its RMS: -20 dBFS gives an amplitude of 0.1.
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    for (size_t i = 0; i < size_t(seconds * rate); ++i)
        for (int c = 0; c < channels; ++c)
            wave.samples.push_back(float(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    return wave;
}

struct SineCase {
    int rate;
    int channels;
    double dbfs;
    double lufs; // what BS.1770 gives for a 997 Hz sine
};

TEST(LoudnessMeter, ReadsSineTonesAsTheStandardDoes) {
    // Mono rows expect 3.01 less than stereo at the same level, because one channel carries half
    // the summed energy.
    const SineCase cases[] = {
        {48000, 2, -20, -20.0},  {44100, 2, -20, -20.0}, {44100, 2, -6, -6.0},
        {44100, 1, -20, -23.01}, {48000, 1, 0, -3.01},   {32000, 1, -30, -33.01},
    };
    for (const SineCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, " << c.channels << " channels, " << c.dbfs << " dBFS");
        EXPECT_NEAR(LoudnessMeter::integrated(tone(c.rate, c.channels, c.dbfs, 997, 4)), c.lufs, 0.05);
    }
}

TEST(LoudnessMeter, WeightsLowFrequenciesDownAndHighOnesUp) {
    EXPECT_LT(LoudnessMeter::integrated(tone(44100, 2, -20, 30, 4)), -22.0);
    EXPECT_GT(LoudnessMeter::integrated(tone(44100, 2, -20, 6000, 4)), -18.0);
}

TEST(LoudnessMeter, GatesOutSilence) {
    Wave wave = tone(44100, 2, -20, 997, 3);
    wave.samples.resize(wave.samples.size() * 2, 0.0f);
    // A plain mean would read -23; only the blocks straddling the tone's end pull it slightly down.
    EXPECT_NEAR(LoudnessMeter::integrated(wave), -20.0, 0.3);
}

TEST(LoudnessMeter, HasNoLoudnessForSilenceOrLessThanABlock) {
    // The first tone lies far below the standard's -70 LUFS absolute gate; the second is shorter
    // than one 400 ms block.
    EXPECT_TRUE(std::isinf(LoudnessMeter::integrated(tone(44100, 2, -200, 997, 2))));
    EXPECT_TRUE(std::isinf(LoudnessMeter::integrated(tone(44100, 2, -20, 997, 0.3))));
}

} // namespace
