// Random play on the real game: with the quit dialog open on the title the monkey plays on without ever
// confirming it, and the same play ends the game when quitting is allowed.
#include "Monkey.h"

#include "game/GameFixture.h"

#include "HomeScene.h"
#include "engine/input/KeypadDispatcher.h"

namespace {

class MonkeyTest : public GameFixture {
protected:
    // Opens the quit dialog on the title, then sends up to `events` random events; true if the game ended.
    bool playWithQuitDialog(bool allowQuit, int events) {
        if (!running<HomeScene>()) ADD_FAILURE() << "the game does not start on the title";
        app->key(engine::Key::Back);
        app->step(30);
        Monkey monkey(*app, kSeed, allowQuit);
        for (int i = 0; i < events; ++i)
            if (!monkey.sendEvent()) return true;
        EXPECT_EQ(monkey.eventsSent(), events);
        return false;
    }
    static constexpr uint64_t kSeed = 4;
};

TEST_F(MonkeyTest, NeverConfirmsTheQuitDialogUnlessAllowed) {
    EXPECT_FALSE(playWithQuitDialog(false, 600));
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    launch(720, 1280);
    EXPECT_TRUE(playWithQuitDialog(true, 600)) << "the same play confirms the dialog when it may";
}

} // namespace
