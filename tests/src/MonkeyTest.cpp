// Random play on the real game: with the quit dialog open on the title the monkey plays on without ever
// confirming it, however small the dialog still is; allowed to quit, it may touch the button.
#include "src/Monkey.h"

#include "tests/support/GameFixture.h"

#include "Classes/HomeScene.h"
#include "Classes/Layer/Dialog.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/ui/MenuItem.h"

namespace {

// The world centre of the quit dialog's button with `tag` on the running scene; the origin if none shows.
engine::Vec2 dialogButton(engine::Node* node, intptr_t tag) {
    if (dynamic_cast<engine::MenuItem*>(node) && node->getUserData() == reinterpret_cast<void*>(tag))
        return node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    for (engine::Node* child : node->getChildren())
        if (engine::Vec2 found = dialogButton(child, tag); found != engine::Vec2()) return found;
    return engine::Vec2();
}

class MonkeyTest : public GameFixture {
protected:
    // Opens the quit dialog on the title, then sends up to `events` random events; true if the game ended.
    bool playWithQuitDialog(int events) {
        if (!running<HomeScene>()) ADD_FAILURE() << "the game does not start on the title";
        app->key(engine::Key::Back);
        app->step(30);
        Monkey monkey(*app, kSeed, false);
        for (int i = 0; i < events; ++i)
            if (!monkey.sendEvent()) return true;
        EXPECT_EQ(monkey.eventsSent(), events);
        return false;
    }
    static constexpr uint64_t kSeed = 4;
};

TEST_F(MonkeyTest, NeverConfirmsTheQuitDialog) {
    EXPECT_FALSE(playWithQuitDialog(600));
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

// The dialog pops open from a tenth of its size; its positive button is as live while small as when open.
TEST_F(MonkeyTest, KeepsOffThePositiveButtonWhileTheDialogPopsOpen) {
    app->key(engine::Key::Back);
    app->step();
    Monkey careful(*app, kSeed, false), free(*app, kSeed, true);
    engine::Scene* title = engine::Director::getInstance()->getRunningScene();
    for (int frame = 0; frame < 20; ++frame, app->step()) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const engine::Vec2 positive = dialogButton(title, Dialog::kPositiveTag);
        ASSERT_NE(positive, engine::Vec2());
        EXPECT_FALSE(careful.allowed(positive));
        EXPECT_TRUE(free.allowed(positive));
    }
    EXPECT_TRUE(careful.allowed(dialogButton(title, Dialog::kNegativeTag))) << "once open, the other button";

    launch(720, 1280);
    app->key(engine::Key::Back);
    app->step();
    app->tap(dialogButton(engine::Director::getInstance()->getRunningScene(), Dialog::kPositiveTag));
    app->step(60);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded()) << "a tap on the small button quits";
}

} // namespace
