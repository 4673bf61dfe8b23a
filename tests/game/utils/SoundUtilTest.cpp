// SoundUtil over a recording audio backend: what reaches the device for each request, and the persisted
// on/off setting.
#include "Classes/utils/SoundUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the audio device and keeps each play request as text, so a test can compare what
// got past SoundUtil with an exact list. The fixture first brings the process-wide SoundUtil back
// to enabled and silent, then hands a new recorder to AudioEngine, while the tests read it through
// a plain pointer. A request that SoundUtil holds back leaves no entry. The on/off setting goes
// through UserDefault, which is pointed at a scratch folder for the length of a test.
class RecordingBackend : public engine::AudioBackend {
public:
    std::vector<std::string> played; // "music <path> loop" / "effect <path>"
    // Grows in step with the effect entries of played; music adds nothing here.
    std::vector<unsigned> handles;
    bool musicPlaying = false;

    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string& fullPath, bool loop) override {
        played.push_back("music " + fullPath + (loop ? " loop" : ""));
        musicPlaying = true;
    }
    void stopMusic(bool) override { musicPlaying = false; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return musicPlaying; }
    bool playEffect(unsigned handle, const std::string& fullPath, bool loop) override {
        played.push_back("effect " + fullPath + (loop ? " loop" : ""));
        handles.push_back(handle);
        return true;
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

// SoundUtil lives for the whole process: each test starts it enabled, silent, on a fresh backend and store.
class SoundUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(_settings.path());
        engine::UserDefault::reset();
        // changeMusic() is a toggle, so it is called only when an earlier test left the sound off.
        if (!sound().isEnabled()) sound().changeMusic();
        // Done before the new backend goes in, so neither this stop nor a tune restarted by the
        // toggle above shows up in the new recorder.
        sound().stopBackgroundMusic();
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move below empties the unique_ptr; not to be used after TearDown() has
        // replaced the backend.
        _backend = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
    }
    void TearDown() override {
        engine::AudioEngine::getInstance().setBackend(nullptr);
        // The path goes back before the reset, so settings loaded later do not come from this
        // test's folder.
        engine::FileUtils::getInstance().setWritablePath(_savedWritable);
        engine::UserDefault::reset();
    }

    static SoundUtil& sound() { return *SoundUtil::getInstance(); }

    ScratchFolder _settings;
    std::string _savedWritable;
    RecordingBackend* _backend = nullptr;
};

// The second request for menu.mp3 adds no entry, as a restart would make the tune jump back.
// dress.mp3 is asked for twice with a stop between, and both requests reach the device, which
// makes three entries.
TEST_F(SoundUtilTest, TheSameTuneTwiceKeepsPlaying) {
    sound().playBackgroundMusic("Sounds/menu.mp3");
    sound().playBackgroundMusic("Sounds/menu.mp3");
    EXPECT_EQ(std::vector<std::string>{"music Sounds/menu.mp3 loop"}, _backend->played);

    sound().playBackgroundMusic("Sounds/dress.mp3");
    sound().stopBackgroundMusic();
    sound().playBackgroundMusic("Sounds/dress.mp3");
    EXPECT_EQ((std::vector<std::string>{"music Sounds/menu.mp3 loop", "music Sounds/dress.mp3 loop",
                                        "music Sounds/dress.mp3 loop"}),
              _backend->played)
        << "another tune, or the same one after it stopped, starts";
}

// changeMusic() returns the new state: false here, then true. A request made in between only
// becomes the current tune, and switching on plays it.
TEST_F(SoundUtilTest, SoundOffRemembersTheTuneForWhenItComesBack) {
    ASSERT_FALSE(sound().changeMusic());
    sound().playBackgroundMusic("Sounds/dress.mp3");
    EXPECT_TRUE(_backend->played.empty());
    EXPECT_EQ("Sounds/dress.mp3", sound().getCurrentMusic());

    ASSERT_TRUE(sound().changeMusic());
    EXPECT_EQ(std::vector<std::string>{"music Sounds/dress.mp3 loop"}, _backend->played);
}

// The first handle is not a fixed number, so the second is compared with it: one higher for the
// next effect.
TEST_F(SoundUtilTest, EffectsGiveTheirHandleOrMinusOneWhileOff) {
    const int32_t up = sound().playSound("Sounds/up.mp3");
    EXPECT_GE(up, 1);
    EXPECT_EQ(up + 1, sound().playSound("Sounds/tap.mp3", true));
    EXPECT_EQ((std::vector<unsigned>{unsigned(up), unsigned(up) + 1}), _backend->handles);

    sound().changeMusic();
    EXPECT_EQ(-1, sound().playSound("Sounds/up.mp3"));
    EXPECT_EQ((std::vector<std::string>{"effect Sounds/up.mp3", "effect Sounds/tap.mp3 loop"}),
              _backend->played);
}

TEST_F(SoundUtilTest, ChangeMusicStoresEachStateAndTwiceRestoresTheFirst) {
    sound().playBackgroundMusic("Sounds/menu.mp3");
    EXPECT_FALSE(sound().changeMusic());
    EXPECT_FALSE(_backend->musicPlaying) << "switching off stops the music";
    // Drops the values held in memory, so the next read has to come from the file. The default
    // given there is the opposite of the expected value, so a key that was not stored fails the
    // check.
    engine::UserDefault::reset();
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("sound", true))
        << "stored in the settings file";

    EXPECT_TRUE(sound().changeMusic());
    EXPECT_TRUE(sound().isEnabled());
    engine::UserDefault::reset();
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("sound", false));
    EXPECT_TRUE(_backend->musicPlaying);
}

} // namespace
