// The grown-ups' gate in front of the more-games page, on the title scene: the question in words of the
// device's language, the keypad, a right and a wrong answer, a new question each time, the rest after three
// wrong answers within a minute, Back and the close button.
#include "Classes/Layer/ParentalGate.h"
#include "Classes/HomeScene.h"
#include "Classes/data/DataManager.h"
#include "engine/base/Application.h"
#include "engine/base/Random.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/GameFixture.h"

#include <set>
#include <string>

namespace {

// The tests judge the page only by this text: linesWith counts the captured lines that hold it, so
// 0 means it stayed shut and 1 that it opened once.
constexpr const char* kOpened = "the more-games page opens";

class ParentalGateTest : public GameFixture {
protected:
    void SetUp() override {
        // The tries are reached through the class and outlast any single gate. Wrong answers left
        // from an earlier test could otherwise put the first gate of this one at rest.
        ParentalGate::tries().forget();
        GameFixture::SetUp();
    }
    void TearDown() override {
        // The language code belongs to the whole application, and the language test ends on "ko",
        // while the resting test compares with English words.
        engine::Application::setLanguageCode("en");
        ParentalGate::tries().forget();
        GameFixture::TearDown();
    }

    HomeScene* home() const { return running<HomeScene>(); }
    // Searches the scene's children anew on each call and gives null when none is a gate. Tests
    // therefore use it both to reach the gate and to see that it has gone; a pointer kept from
    // before a close must not be used.
    ParentalGate* gate() const {
        for (engine::Node* child : home()->getChildren())
            if (auto* found = dynamic_cast<ParentalGate*>(child)) return found;
        return nullptr;
    }
    // The title's more-games button, lower left corner at (493, 35.56).
    void tapMore() { tap(worldCentre(home()->getMenu()->getChildren()[2])); }
    // Looks the gate up again for each digit, so one that closes before the last key fails the
    // assertion instead of being used through null. The assertion leaves only this helper; the
    // calling test runs on.
    void typeKeys(const std::array<int, ParentalGate::kDigits>& digits) {
        for (int digit : digits) {
            ASSERT_NE(gate(), nullptr);
            tap(worldCentre(gate()->getKey(digit)));
        }
    }
    // Changes only the third digit, so the first two keys are right and the answer goes wrong at
    // the last one. The remainder keeps it a single key: 4, 7, 9 becomes 4, 7, 0.
    static std::array<int, ParentalGate::kDigits> wrongFor(std::array<int, ParentalGate::kDigits> question) {
        question[2] = (question[2] + 1) % 10;
        return question;
    }
};

TEST_F(ParentalGateTest, TheQuestionIsThreeNumbersInWordsOfTheDevicesLanguage) {
    const char* languages[] = {"en", "zh", "fr", "it", "de", "es", "ru", "ko"};
    std::set<std::string> separators;
    for (const char* code : languages) {
        SCOPED_TRACE(code);
        // Set before the tap, because the gate has to open in the language whose words are
        // expected below.
        engine::Application::setLanguageCode(code);
        tapMore();
        ASSERT_NE(gate(), nullptr);
        const auto& question = gate()->getQuestion();
        DataManager* data = DataManager::sharedDataManager();
        const std::string separator = data->getLanguage("gate_separator", code);
        std::string expected;
        for (int digit : question) {
            const std::string word = data->getLanguage("gate_digit_" + std::to_string(digit), code);
            // An empty word has to stop the test here: a text missing on both sides would compare
            // as equal, and an empty first word would also drop the separator after it.
            ASSERT_FALSE(word.empty());
            // The separator goes before every word but the first, so words a, b, c with separator
            // S give aSbSc.
            expected += (expected.empty() ? "" : separator) + word;
        }
        EXPECT_EQ(gate()->getWords()->getString(), expected);
        separators.insert(separator);
        gate()->close();
        app->step();
    }
    // A set keeps each mark once, so eight languages leaving two entries means that they share two
    // marks between them.
    EXPECT_EQ(separators.size(), 2u) << "Chinese joins numbers with its own mark";
}

TEST_F(ParentalGateTest, ARightAnswerOpensThePageAndAWrongOneClosesQuietly) {
    tapMore();
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(linesWith(kOpened), 0u) << "the button alone opens nothing";
    for (int digit = 0; digit <= 9; ++digit) EXPECT_NE(gate()->getKey(digit), nullptr);
    // Drops what tapping the more-games button asked for, so that the three requests counted below
    // come from the keypad alone.
    engine::AudioEngine::getInstance().clearRequests();
    typeKeys(wrongFor(gate()->getQuestion()));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(linesWith(kOpened), 0u);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_common1.mp3"), 3u) << "only the keys' clicks";
    // The total equals the number of clicks, which leaves no room for an extra sound that would
    // announce the wrong answer.
    EXPECT_EQ(engine::AudioEngine::getInstance().requests().size(), 3u);

    tapMore();
    ASSERT_NE(gate(), nullptr);
    typeKeys(gate()->getQuestion());
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(linesWith(kOpened), 1u);
    EXPECT_FALSE(home()->isQuitDialogOpen());
}

TEST_F(ParentalGateTest, EveryOpeningAsksANewQuestion) {
    // A fixed seed gives the same thirty questions on every run, so the result does not change
    // from run to run.
    engine::Random::seed(2);
    std::array<int, ParentalGate::kDigits> last{};
    for (int n = 0; n < 30; ++n) {
        tapMore();
        ASSERT_NE(gate(), nullptr);
        // The first round has nothing to compare with: last still holds 0, 0, 0, which is no
        // earlier question. Later rounds compare with the one just before, so a question may come
        // back after others.
        if (n > 0) {
            EXPECT_NE(gate()->getQuestion(), last);
        }
        last = gate()->getQuestion();
        gate()->close();
        app->step();
    }
}

TEST_F(ParentalGateTest, ThreeWrongAnswersWithinAMinuteLeaveOnlyAWaitUntilTheMinuteIsOver) {
    for (int n = 0; n < 3; ++n) {
        tapMore();
        ASSERT_NE(gate(), nullptr);
        EXPECT_FALSE(gate()->isResting());
        typeKeys(wrongFor(gate()->getQuestion()));
        // Three rounds of 5 s keep all three wrong answers well inside one minute.
        app->advance(5);
    }
    tapMore();
    ASSERT_NE(gate(), nullptr);
    EXPECT_TRUE(gate()->isResting());
    EXPECT_EQ(gate()->getKey(0), nullptr) << "no keypad while it rests";
    EXPECT_EQ(gate()->getWords()->getString(), "Too many tries.\nPlease wait a minute.");
    tap(worldCentre(gate()->getCloseButton()));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(linesWith(kOpened), 0u);
    // The first wrong answer was given about 15 s of frames ago.
    app->advance(46);
    // The 46 s bring the first wrong answer to about 61 s, while the other two are only about 56 s
    // and 51 s old. One answer passing the minute is thus enough to end the rest.
    tapMore();
    ASSERT_NE(gate(), nullptr);
    EXPECT_FALSE(gate()->isResting());
    typeKeys(gate()->getQuestion());
    EXPECT_EQ(linesWith(kOpened), 1u);
}

TEST_F(ParentalGateTest, BackAndTheCloseButtonCloseItWithoutOpeningAnythingAndTheButtonsBehindAreShut) {
    tapMore();
    ASSERT_NE(gate(), nullptr);
    tap({320, 533.33f});
    EXPECT_EQ(running<HomeScene>(), home()) << "play is behind the gate";
    app->key(engine::Key::Back);
    app->step();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(home()->isQuitDialogOpen()) << "Back closed the gate only";
    tapMore();
    ASSERT_NE(gate(), nullptr);
    // The button is tapped again while the gate is open; the count below shows that this adds no
    // second gate on top of the first.
    tapMore();
    int gates = 0;
    // Counts over all children, since gate() stops at the first match and could not tell one gate
    // from two.
    for (engine::Node* child : home()->getChildren()) gates += dynamic_cast<ParentalGate*>(child) != nullptr;
    EXPECT_EQ(gates, 1);
    tap(worldCentre(gate()->getCloseButton()));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(linesWith(kOpened), 0u);
}

} // namespace
