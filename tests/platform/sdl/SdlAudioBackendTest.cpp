/*
 * Runs the backend against drivers chosen through SDL's environment variable, so the results do
 * not depend on the sound hardware of the machine. The fixture gathers log lines, and the tests
 * check both what a call returns and how many lines it logged. The variable has to be set before
 * open(), which each test calls for itself.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kSounds = std::string(MV_ASSET_DIR) + "/Sounds/";

class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& line) {
            log.push_back(line);
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        // The environment belongs to the whole process; left set, the driver would carry over to
        // later tests.
        unsetenv("SDL_AUDIODRIVER");
    }
    std::vector<std::string> log;
};

TEST_F(SdlAudioBackendTest, NoDeviceMeansNoBackendAndOneLogLine) {
    // An unknown driver name makes opening fail even on a machine with working audio.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(platform::SdlAudioBackend::open(), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("audio: no audio device"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("runs silently"), std::string::npos) << log[0];
}

TEST_F(SdlAudioBackendTest, MusicPausesAndResumes) {
    // SDL's dummy driver opens without hardware and plays to nowhere.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = platform::SdlAudioBackend::open();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playMusic(kSounds + "menu.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    // Released music loads again.
    audio->playMusic(kSounds + "menu.mp3", false);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(log.empty()) << log[0];
}

TEST_F(SdlAudioBackendTest, TooManyEffectsAtOnceLogAndPlayNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = platform::SdlAudioBackend::open();
    ASSERT_NE(audio, nullptr);
    unsigned handle = 1;
    // Looping keeps each effect in its place, so the cap is reached however long the calls take.
    // The loop leaves handle at kMaxVoices + 1, the first unused number.
    for (; handle <= platform::AudioMixer::kMaxVoices; ++handle)
        ASSERT_TRUE(audio->playEffect(handle, kSounds + "button_play.mp3", true));
    EXPECT_FALSE(audio->playEffect(handle++, kSounds + "button_next.mp3", false));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no free channel for " + kSounds + "button_next.mp3"), std::string::npos) << log[0];
    audio->stopEffect(1);
    EXPECT_TRUE(audio->playEffect(handle++, kSounds + "button_next.mp3", false))
        << "a stopped loop frees its place";
    // Clears the remaining loops; without it, the places would be full again after the effect just
    // started.
    audio->stopAllEffects();
    EXPECT_TRUE(audio->playEffect(handle++, kSounds + "button_next.mp3", false));
}

TEST_F(SdlAudioBackendTest, MissingFilesLogAndPlayNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = platform::SdlAudioBackend::open();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->playEffect(1, kSounds + "missing.mp3", false));
    audio->playMusic(kSounds + "missing_music.mp3", true);
    EXPECT_FALSE(audio->isMusicPlaying());
    // Handle 0 was never started. Stopping it must log nothing, as the count of two below
    // confirms.
    audio->stopEffect(0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("cannot load effect " + kSounds + "missing.mp3"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("cannot load music " + kSounds + "missing_music.mp3"), std::string::npos) << log[1];
}

} // namespace
