/*
 * Checks the text form of audio requests: line() gives the time, kind and path of one request, and
 * write() puts one such line per request into a file and returns whether that worked.
 */
#include "platform/script/SoundLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sets just the three fields that a log line shows.
engine::AudioEngine::Request request(double time, const char* kind, const char* path) {
    engine::AudioEngine::Request r;
    r.time = time;
    r.kind = kind;
    r.path = path;
    return r;
}

TEST(SoundLog, LinesHaveThreeDecimalsAndNoTrailingSpace) {
    EXPECT_EQ(SoundLog::line(request(3.25, "effect", "Sounds/word/cool_bhug.mp3")),
              "3.250 effect Sounds/word/cool_bhug.mp3");
    // The time is rounded, not cut: 0.0166666 gives 0.017 and not 0.016.
    EXPECT_EQ(SoundLog::line(request(0.0166666, "music", "Sounds/bg.mp3")), "0.017 music Sounds/bg.mp3");
    EXPECT_EQ(SoundLog::line(request(12, "pause-music", "")), "12.000 pause-music");
}

TEST(SoundLog, WritesOneLinePerRequest) {
    std::string file = (std::filesystem::temp_directory_path() / "mv_sound_log_test.log").string();
    ASSERT_TRUE(SoundLog::write(file, {request(0, "music", "a.mp3"), request(1.5, "effect", "b.mp3")}));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "0.000 music a.mp3\n1.500 effect b.mp3\n");
    std::filesystem::remove(file);
    // write does not create missing folders; it returns false instead.
    EXPECT_FALSE(SoundLog::write("/nonexistent-folder/x.log", {}));
}

} // namespace
