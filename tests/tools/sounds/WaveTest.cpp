/*
 * Writes a small stereo ramp to the test's temporary directory and reads it back, once unchanged
 * and once with a damaged header, and checks that text and absent files are refused.
 */
#include "tools/sounds/Wave.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "/" + name;
}

Wave ramp() {
    Wave wave;
    wave.rate = 22050;
    wave.channels = 2;
    // Runs from -1.0 to 0.99 in steps of 0.01; the 200 samples make 100 stereo frames.
    for (int i = 0; i < 200; ++i) wave.samples.push_back(float(i - 100) / 100.0f);
    return wave;
}

TEST(Wave, WritesAndReadsBack16BitPcm) {
    const Wave written = ramp();
    ASSERT_TRUE(written.write(tempPath("ramp.wav")));
    Wave read;
    ASSERT_TRUE(Wave::read(tempPath("ramp.wav"), read));
    EXPECT_EQ(read.rate, 22050);
    EXPECT_EQ(read.channels, 2);
    ASSERT_EQ(read.samples.size(), written.samples.size());
    // The tolerance is just over one 16-bit step, 1/32768.
    for (size_t i = 0; i < read.samples.size(); ++i)
        EXPECT_NEAR(read.samples[i], written.samples[i], 1.0 / 32000);
}

TEST(Wave, ReadsADataChunkWhoseSizeWasNeverFilledIn) {
    ASSERT_TRUE(ramp().write(tempPath("streamed.wav")));
    {
        std::fstream file(tempPath("streamed.wav"), std::ios::in | std::ios::out | std::ios::binary);
        // Byte 40 holds the data chunk's size in a plain 44-byte WAV header.
        file.seekp(40);
        file.write("\xff\xff\xff\xff", 4);
    }
    Wave read;
    ASSERT_TRUE(Wave::read(tempPath("streamed.wav"), read));
    EXPECT_EQ(read.frames(), 100u);
}

TEST(Wave, RefusesFilesThatAreNot16BitWave) {
    std::ofstream(tempPath("text.wav")) << "not a wave file at all";
    Wave read;
    EXPECT_FALSE(Wave::read(tempPath("text.wav"), read));
    EXPECT_FALSE(Wave::read(tempPath("absent.wav"), read));
}

} // namespace
