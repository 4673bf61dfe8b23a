// Engine services: notifications, the keypad, the audio record, the application and language, random
// sources, value objects, the log, and the headless clock.
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// Covers an observer list that is changed from inside one of its own callbacks: a removal counts
// at once, an addition only from the next post.
TEST(Notifications, ObserversChangedDuringAPostTakeEffectSafely) {
    NotificationCenter& center = NotificationCenter::getInstance();
    std::vector<std::string> heard;
    int a = 0, b = 0, c = 0;
    center.addObserver(
        &a,
        [&](Ref*) {
            heard.push_back("a");
            // Removal is by observer and name together, so b loses "ping" here and keeps its
            // "pong" registration.
            center.removeObserver(&b, "ping");
            center.addObserver(
                &c, [&](Ref*) { heard.push_back("c"); }, "ping");
        },
        "ping");
    center.addObserver(
        &b, [&](Ref*) { heard.push_back("b"); }, "ping");
    center.addObserver(
        &b, [&](Ref*) { heard.push_back("b-other"); }, "pong");
    center.postNotification("ping");
    // b was registered when the post began but is dropped before its turn, and c, added during the
    // post, has to wait for the next one.
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    heard.clear();
    // The callback of a runs again and repeats both changes. Removing the absent b does nothing,
    // and adding c a second time gives no second "c" in this post.
    center.postNotification("ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(center.isObserving(&b, "pong"));
    center.removeAllObservers(&b);
    EXPECT_FALSE(center.isObserving(&b, "pong"));
    // The center is a process-wide singleton and the callbacks hold references to locals of this
    // test, so none may stay registered after it returns.
    center.removeAll();
    EXPECT_FALSE(center.isObserving(&a, "ping"));
}

TEST(Notifications, CarryTheirObject) {
    NotificationCenter& center = NotificationCenter::getInstance();
    Ref* seen = nullptr;
    int key = 0;
    center.addObserver(
        &key, [&](Ref* object) { seen = object; }, "event_come_to_background");
    // The reference held here keeps the object alive past the post, so the pointer stored by the
    // callback can still be compared.
    RefPtr<String> payload = String::create("x");
    center.postNotification("event_come_to_background", payload.get());
    EXPECT_EQ(seen, payload.get());
    center.removeAll();
}

class KeyListener : public KeypadListener {
public:
    KeyListener(std::string name, std::vector<std::string>& journal)
        : _name(std::move(name)), _journal(journal) {}
    // Optional hook that runs after the key is written to the journal, so the entry stands before
    // any change the hook makes to the dispatcher.
    std::function<void()> onBack;
    void keyBackClicked() override {
        _journal.push_back(_name + ":back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { _journal.push_back(_name + ":menu"); }

private:
    std::string _name;
    // Shared by several listeners, which is what makes the order between them visible. The vector
    // must outlive each listener.
    std::vector<std::string>& _journal;
};

TEST(Keypad, KeysReachListenersInRegistrationOrderAndRemovalDuringDispatchIsSafe) {
    KeypadDispatcher keypad;
    std::vector<std::string> journal;
    KeyListener first("first", journal), second("second", journal), third("third", journal);
    keypad.addDelegate(&first);
    keypad.addDelegate(&second);
    keypad.addDelegate(&third);
    // A second entry for the same listener could survive the single removal below and would then
    // show up as "second:back" or "second:menu".
    keypad.addDelegate(&second); // once only
    // Runs while Back is being delivered, after first and before second has had its turn, so
    // second must be skipped and third still reached.
    first.onBack = [&] { keypad.removeDelegate(&second); };
    keypad.dispatchKey(Key::Back);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:back", "third:back"}));
    journal.clear();
    // Menu does not run the hook. It shows that the removal lasts beyond the dispatch it happened
    // in and that the remaining order is kept.
    keypad.dispatchKey(Key::Menu);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:menu", "third:menu"}));
}

// Writes each command it gets as a line of text. The engine owns the backend once it is handed
// over, so the lines go to a vector that the test keeps and can read afterwards.
class FakeBackend : public AudioBackend {
public:
    explicit FakeBackend(std::vector<std::string>& calls) : _calls(calls) {}
    void preloadMusic(const std::string& p) override { _calls.push_back("preload " + p); }
    void playMusic(const std::string& p, bool loop) override {
        _calls.push_back("play " + p + (loop ? " loop" : ""));
    }
    void stopMusic(bool) override { _calls.push_back("stop"); }
    void pauseMusic() override { _calls.push_back("pause"); }
    void resumeMusic() override { _calls.push_back("resume"); }
    bool isMusicPlaying() const override { return true; }
    bool playEffect(unsigned h, const std::string& p, bool loop) override {
        _calls.push_back("effect " + std::to_string(h) + " " + p + (loop ? " loop" : ""));
        // A path containing "refused" stands for an effect that cannot be played. The call is
        // already recorded by then, so the attempt is visible even though it fails.
        return p.find("refused") == std::string::npos;
    }
    void stopEffect(unsigned h) override { _calls.push_back("stop effect " + std::to_string(h)); }
    void stopAllEffects() override { _calls.push_back("stop all"); }
    void pauseAllEffects() override { _calls.push_back("pause all"); }
    void resumeAllEffects() override { _calls.push_back("resume all"); }

private:
    std::vector<std::string>& _calls;
};

// The audio engine is a singleton, so its backend, music state and request list would carry over
// from one test to the next unless they are reset here.
class AudioTest : public StageTest {
protected:
    void TearDown() override {
        // The backend has to go first. The vector it writes to was local to the test body and no
        // longer exists, so the stop below must not reach it.
        audio().setBackend(nullptr);
        audio().stopBackgroundMusic();
        // Done after the stop, which is itself recorded as a request. Later tests index the list
        // from zero.
        audio().clearRequests();
        StageTest::TearDown();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
};

TEST_F(AudioTest, WithoutABackendTheStateStaysConsistent) {
    audio().clearRequests();
    // The fixture has already run one frame, so 29 more make 30 frames, or 0.5 seconds at 60
    // frames a second. The time of the first request is checked against that.
    app.step(29);
    audio().playBackgroundMusic("Sounds/bg.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << "nothing to resume after a stop";
    unsigned h1 = audio().playEffect("Sounds/a.mp3");
    unsigned h2 = audio().playEffect("Sounds/b.mp3");
    EXPECT_GE(h1, 1u);
    // Handles are counted up by the engine itself, so they are handed out even with no backend
    // attached.
    EXPECT_EQ(h2, h1 + 1);

    const auto& r = audio().requests();
    // The seven are play, pause, resume, stop, resume and two effects. The resume that had nothing
    // to resume is recorded as well, at index 4.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].kind, "music");
    EXPECT_EQ(r[0].path, "Sounds/bg.mp3");
    EXPECT_TRUE(r[0].loop);
    EXPECT_NEAR(r[0].time, 30.0 / 60, 1e-9) << "the director's time";
    EXPECT_EQ(r[1].kind, "pause-music");
    EXPECT_EQ(r[4].kind, "resume-music");
    EXPECT_EQ(r[5].kind, "effect");
    EXPECT_EQ(r[6].path, "Sounds/b.mp3");
}

TEST_F(AudioTest, BackendReceivesResolvedPaths) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<FakeBackend>(calls));
    const std::vector<std::string> saved = FileUtils::getInstance().getSearchPaths();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("mv_core_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Sounds");
    std::ofstream(root / "Sounds/click.mp3") << "mp3";
    FileUtils::getInstance().setSearchPaths({root.string()});
    // No such file exists under the search path, so the backend is given the path just as it was
    // asked for.
    audio().playBackgroundMusic("no_such_tune.mp3");
    const unsigned h = audio().playEffect("Sounds/click.mp3");
    EXPECT_GE(h, 1u);
    audio().stopEffect(h);
    EXPECT_EQ(audio().playEffect("Sounds/refused.mp3"), 0u)
        << "an effect the backend cannot play has no handle";
    // The search paths belong to a singleton. The checks above are EXPECTs, which carry on after a
    // failure, so this restore and the clean-up are still reached.
    FileUtils::getInstance().setSearchPaths(saved);
    std::filesystem::remove_all(root);
    const std::string hs = std::to_string(h);
    // The found effect arrives with its full path, the missing ones unchanged. The refused effect
    // was offered to the backend under handle h + 1, although the caller got 0.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "play no_such_tune.mp3", "effect " + hs + " " + (root / "Sounds/click.mp3").string(),
                         "stop effect " + hs, "effect " + std::to_string(h + 1) + " Sounds/refused.mp3"}));
    EXPECT_EQ(audio().requests()[1].path, "Sounds/click.mp3") << "recorded as the game asked";
    EXPECT_EQ(audio().requests()[2].kind, "stop-effect");
    // A stop request has no file, so its path field holds the handle as decimal text.
    EXPECT_EQ(audio().requests()[2].path, hs);
}

// The desktop opens its audio device after the first frame: what was asked for meanwhile starts on it.
TEST_F(AudioTest, ALateBackendStartsTheMusicTheLoopsAndOnlyFreshEffects) {
    // Must exist before the backend is attached, since the line about skipped effects is logged at
    // that moment.
    LogCapture log;
    // Replaced by the next call, so only the second tune may be started on the late backend.
    audio().playBackgroundMusic("Sounds/old.mp3", false);
    audio().playBackgroundMusic("Sounds/bg.mp3", true);
    audio().pauseBackgroundMusic();
    const unsigned stale = audio().playEffect("Sounds/stale.mp3");
    const unsigned loop = audio().playEffect("Sounds/loop.mp3", true);
    const unsigned stopped = audio().playEffect("Sounds/stopped.mp3", true);
    audio().stopEffect(stopped);
    app.step(30); // half a second
    const unsigned fresh = audio().playEffect("Sounds/fresh.mp3");
    // Leaves the fresh effect just under the age limit. The stale one is 30 frames older and
    // therefore past it.
    app.step(int(AudioEngine::kFreshEffectSeconds * 60) - 1);
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<FakeBackend>(calls));
    // Paused music is started and then paused, so that a later resume has something to continue.
    // The loop is as old as the stale effect but still starts, because age only rules out effects
    // that play once.
    EXPECT_EQ(calls, (std::vector<std::string>{"play Sounds/bg.mp3 loop", "pause",
                                               "effect " + std::to_string(loop) + " Sounds/loop.mp3 loop",
                                               "effect " + std::to_string(fresh) + " Sounds/fresh.mp3"}));
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the stale effect is counted. The loop that was stopped beforehand is not reported as
    // left out.
    EXPECT_NE(log.lines()[0].find("1 effects asked for before the sound started are left out"),
              std::string::npos)
        << log.lines()[0];
    calls.clear();
    audio().stopEffect(loop);
    // This effect never started on the backend, yet its stop is passed on all the same.
    audio().stopEffect(stale);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop effect " + std::to_string(loop),
                                               "stop effect " + std::to_string(stale)}))
        << "the handles the game holds reach the backend unchanged";
    // Attaching a backend does not restart the numbering, so a new handle cannot collide with one
    // the game still holds.
    EXPECT_GT(audio().playEffect("Sounds/next.mp3"), fresh);
}

TEST_F(AudioTest, ALateBackendStartsNothingThatWasStopped) {
    audio().playBackgroundMusic("Sounds/bg.mp3", true);
    audio().playEffect("Sounds/loop.mp3", true);
    audio().playEffect("Sounds/tap.mp3");
    audio().pauseAllEffects();
    audio().stopBackgroundMusic();
    audio().stopAllEffects();
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<FakeBackend>(calls));
    // No frame passes after the tap is requested, so it is missing because of the stop and not
    // because of its age. The pause outlasts stopAllEffects and must reach the new backend.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause all"})) << "the effects' pause carries over";
}

class TestApp : public Application {
public:
    // The assignment yields true, which also reports a successful launch to run().
    bool applicationDidFinishLaunching() override { return launched = true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    bool launched = false;
    int background = 0, foreground = 0;
};

TEST(ApplicationLanguage, CodesMapToLanguages) {
    const std::pair<const char*, LanguageType> cases[] = {
        {"zh", LanguageType::Chinese},  {"en", LanguageType::English},   {"fr", LanguageType::French},
        {"it", LanguageType::Italian},  {"de", LanguageType::German},    {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},    {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese}, {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
        {"ar", LanguageType::Arabic},   {"sv", LanguageType::Other},     {"", LanguageType::Other},
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(Application::languageFromCode(code), language) << code;

    // Constructing an application is enough to make it the current instance.
    TestApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::English) << "default code";
    Application::setLanguageCode("fr");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::French);
    // The code is static and outlives this object, so the default is put back for the tests that
    // follow.
    Application::setLanguageCode("en");
    EXPECT_TRUE(app.run());
    EXPECT_TRUE(app.launched);
}

class HeadlessTest : public StageTest {};

TEST_F(HeadlessTest, VirtualClockMovesExactlyOneFramePerStep) {
    const double start = Clock::wallSeconds();
    app.step(90);
    EXPECT_DOUBLE_EQ(Clock::wallSeconds() - start, 90.0 / 60);
    app.advance(0.26); // 15.6 frames: 16
    // One frame from the fixture, 90 from step and 16 from advance, which rounds to whole frames.
    EXPECT_EQ(director()->getTotalFrames(), 1u + 90u + 16u);
    EXPECT_TRUE(Clock::isVirtual());

    // With frames of 0.1 seconds, advancing by 1.0 takes 10 frames. The sum is compared with a
    // tolerance because 0.1 has no exact binary form.
    app.setFrameSeconds(0.1);
    const double before = Clock::wallSeconds();
    app.advance(1.0);
    EXPECT_NEAR(Clock::wallSeconds() - before, 1.0, 1e-9);
    EXPECT_EQ(director()->getTotalFrames(), 1u + 90u + 16u + 10u);
}

TEST_F(HeadlessTest, BackgroundAndForegroundReachTheApplication) {
    // Becomes the current application when constructed, which is how the fixture's background and
    // foreground calls find it.
    TestApp application;
    int notified = 0;
    NotificationCenter::getInstance().addObserver(
        &notified, [&](Ref*) { ++notified; }, "event_come_to_background");
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(application.background, 1);
    EXPECT_EQ(application.foreground, 1);
    // One notification for the whole round trip, not one for each direction.
    EXPECT_EQ(notified, 1);
}

TEST_F(HeadlessTest, SavedFrameHoldsTheComposedPixelsTopRowFirst) {
    scene->addChild(LayerColor::create(Color4B{0, 128, 255, 255}, 640, 10)); // the bottom ten rows
    app.step();
    const std::string file =
        (std::filesystem::temp_directory_path() / ("mv_core_frame_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(app.saveFrame(file));
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(file));
    std::filesystem::remove(file);
    ASSERT_EQ(image->getWidth(), 640);
    ASSERT_EQ(image->getHeight(), 960);
    // Rows are stored from the top, 640 pixels of four bytes each: pixel (639, 950) starts at byte
    // (950 * 640 + 639) * 4 = 2434556.
    auto pixel = [&](int x, int row) {
        const uint8_t* p = image->getData() + (size_t(row) * 640 + size_t(x)) * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (Color4B{0, 0, 0, 255}));
    // The layer covers world heights 0 to 10, which are image rows 950 to 959. Row 950 is the
    // first coloured one and row 949, checked next, the last black one; a flipped image would fail
    // here.
    EXPECT_EQ(pixel(639, 950), (Color4B{0, 128, 255, 255}));
    EXPECT_EQ(pixel(3, 949), (Color4B{0, 0, 0, 255}));
}

TEST(RandomSource, OneSeedRepeatsBothFunctions) {
    // Alternates between the two functions, so a repeated sequence shows that the one seed governs
    // both and that their interleaving is reproducible.
    auto draw = [] {
        std::vector<long> values;
        for (int i = 0; i < 4; ++i) {
            values.push_back(static_cast<long>(Random::arc4random()));
            values.push_back(Random::lrand48());
        }
        return values;
    };
    Random::seed(1234);
    std::vector<long> first = draw();
    Random::seed(1234);
    EXPECT_EQ(draw(), first);
    Random::seed(1235);
    EXPECT_NE(draw(), first);
    for (int i = 0; i < 1000; ++i) {
        long v = Random::lrand48();
        ASSERT_GE(v, 0);
        // The upper bound is 2147483648, so the shift needs a long of more than 32 bits.
        ASSERT_LT(v, 1L << 31);
    }
}

TEST(ValueObjects, DictionaryLookupsAreTyped) {
    RefPtr<Dictionary> dict = Dictionary::create();
    RefPtr<Array> list = Array::create();
    list->addObject(Number::create(3, true));
    // Inserting at the front moves the number to index 1, where the lastObject check below expects
    // it.
    list->insertObject(String::create("first"), 0);
    dict->setObject(list.get(), "list");
    dict->setObject(String::create("red"), "name");
    dict->setObject(Number::create(2.5), "size");
    EXPECT_EQ(dict->arrayForKey("list"), list.get());
    // A key that exists but holds another type reads as absent: null for objects, the given
    // default for numbers, as with -1 below.
    EXPECT_EQ(dict->arrayForKey("name"), nullptr);
    ASSERT_NE(dict->stringForKey("name"), nullptr);
    EXPECT_EQ(dict->stringForKey("name")->getString(), "red");
    EXPECT_EQ(dict->numberForKey("size"), 2.5);
    EXPECT_EQ(dict->numberForKey("name", -1), -1);
    EXPECT_EQ(dict->dictionaryForKey("list"), nullptr);
    EXPECT_EQ(list->indexOfObject(list->lastObject()), 1);
    EXPECT_EQ(static_cast<String*>(list->objectAtIndex(0))->getString(), "first");
    // An index past the end gives null instead of failing.
    EXPECT_EQ(list->objectAtIndex(5), nullptr);
    list->removeObjectAtIndex(0);
    EXPECT_EQ(list->count(), 1u);
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"list", "name", "size"}));
    AutoreleasePool::getInstance().drain();
}

TEST(EngineLog, SinkGetsOneLinePerCallWithTheTag) {
    std::vector<std::string> lines;
    setLogSink([&](LogPriority p, const std::string& tag, const std::string& line) {
        lines.push_back(std::to_string(static_cast<int>(p)) + "|" + tag + "|" + line);
    });
    // This call has no tag and ends in a newline. The sink gets an empty tag and the line without
    // its newline.
    log("DesignOffset x is %f,y is %f\n", 0.0, 88.5);
    platformLog(LogPriority::Error, "from jni", "code %d", 3);
    // The sink captures a local vector, so it must be taken out before the test returns.
    setLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"3||DesignOffset x is 0.000000,y is 88.500000",
                                               "6|from jni|code 3"}));
}

} // namespace
