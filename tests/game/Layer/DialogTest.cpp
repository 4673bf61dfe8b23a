// The confirmation dialog: pop-in, one answer per dialog, modal touches, layout of buttons and message, and
// its lifetime through the listener call.
#include "Classes/Layer/Dialog.h"
#include "Classes/ExtensionScene.h"
#include "Classes/Layer/DialogCallback.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/support/GameFixture.h"

namespace {

// An opaque value that is compared but never dereferenced. The listener's data starts as null, so
// finding this value there proves the dialog passed it on.
void* const kCode = reinterpret_cast<void*>(intptr_t(0x2a));
const engine::Vec2 kCentre(320, 1137.78f / 2);
// The buttons are centred a fifth of the panel's height above its lower edge: 330 / 2 - 330 / 5 =
// 165 - 66 = 99 below the panel's centre.
const engine::Vec2 kPositive(220, kCentre.y - 99);
const engine::Vec2 kNegative(420, kCentre.y - 99);

// Records the answers; while answering it looks at the dialog, which must still be alive.
class Listener : public DialogCallback {
public:
    void onNegativeClick(void* data) override { record(negatives, data); }
    void onPositiveClick(void* data) override { record(positives, data); }

    int positives = 0, negatives = 0;
    void* data = nullptr;
    Dialog* dialog = nullptr;
    bool detachedWhileAnswering = false;

private:
    void record(int& count, void* value) {
        ++count;
        data = value;
        // Evaluated inside the callback, when the dialog must already be off its parent and its
        // panel shrunk to nothing. Reading both also needs the dialog to be alive still, which is
        // the lifetime rule under test.
        detachedWhileAnswering =
            dialog && dialog->getParent() == nullptr && dialog->getPanel()->getScale() == 0;
    }
};

class DialogTest : public GameFixture {
protected:
    // Shows a scene with a clickable item behind the dialog, then the dialog itself with the
    // listener attached. Returns a plain pointer, so a test that looks at the dialog after it
    // closes must hold its own reference.
    Dialog* open(int type = 2, const char* message = "Leave?") {
        auto* scene = engine::autoreleased(engine::adopt(new ExtensionScene()));
        scene->initScene();
        auto* behindItem = engine::MenuItem::create([this](engine::Ref*) { ++firedBehind; });
        behindItem->setContentSize(engine::Size(80, 80));
        // The panel spans about x 20 to 620 and y 404 to 734, so an item at (60, 60) lies outside
        // it and would fire if the dialog let touches through.
        behindItem->setPosition(60, 60);
        engine::Menu* behind = engine::Menu::createWithItem(behindItem);
        behind->setPosition(0, 0);
        scene->addChildToUILayer(behind);
        show(scene);

        Dialog* dialog = Dialog::create(engine::Size(600, 330), kCode, type);
        dialog->setCallback(&listener);
        dialog->setContentText(message);
        scene->addChildToUILayer(dialog);
        listener.dialog = dialog;
        // Lets the pop-in finish, so that taps land on a panel of full size.
        app->advance(0.3);
        return dialog;
    }

    Listener listener;
    int firedBehind = 0;
};

TEST_F(DialogTest, PopsInOverADimmedScreen) {
    Dialog* dialog = open();
    EXPECT_FLOAT_EQ(dialog->getPanel()->getScale(), 1);
    EXPECT_EQ(dialog->getOpacity(), 150);
    EXPECT_EQ(dialog->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_NEAR(dialog->getPanel()->getPosition().x, kCentre.x, 0.01);
    EXPECT_NEAR(dialog->getPanel()->getPosition().y, kCentre.y, 0.01);
    EXPECT_EQ(dialog->getBackground()->getContentSize(), engine::Size(600, 330));
}

// Two taps in quick succession and the answer counts they must produce; only the first tap may
// count.
struct AnswerCase {
    const char* name;
    engine::Vec2 first, second;
    int positives, negatives;
};

class DialogAnswers : public DialogTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogAnswers, OneAnswerWithTheUserDataAfterTheShrinkWhileTheDialogIsAlive) {
    const AnswerCase& c = GetParam();
    open();
    tap(c.first);
    // Short enough that the panel is still shrinking, so the second tap arrives between the first
    // one and its answer.
    app->advance(0.05);
    tap(c.second);
    // The answer comes at the end of the shrink, not at the tap.
    EXPECT_EQ(listener.positives + listener.negatives, 0);
    app->advance(0.3);

    EXPECT_EQ(listener.positives, c.positives);
    EXPECT_EQ(listener.negatives, c.negatives);
    EXPECT_EQ(listener.data, kCode);
    EXPECT_TRUE(listener.detachedWhileAnswering);
    app->step(2);
    // By now the dialog is gone, so a third tap at the same place must not add an answer.
    tap(c.first);
    EXPECT_EQ(listener.positives + listener.negatives, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogAnswers,
                         testing::Values(AnswerCase{"YesThenNo", kPositive, kNegative, 1, 0},
                                         AnswerCase{"NoThenYes", kNegative, kPositive, 0, 1},
                                         AnswerCase{"YesTwice", kPositive, kPositive, 1, 0}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(DialogTest, ATapOutsideThePanelReachesNothingBehind) {
    Dialog* dialog = open();
    tap({60, 60});
    // The first tap is below the panel, over the item behind; this one is above the panel. Neither
    // may close the dialog or answer it.
    tap({320, 1100});
    EXPECT_EQ(firedBehind, 0);
    EXPECT_EQ(listener.positives + listener.negatives, 0);
    EXPECT_NE(dialog->getParent(), nullptr);
}

TEST_F(DialogTest, WithoutAListenerATapJustCloses) {
    Dialog* dialog = open();
    // Closing takes the dialog off its parent, so this reference keeps it alive for the check on
    // getParent().
    engine::RefPtr<Dialog> kept(dialog);
    dialog->setCallback(nullptr);
    tap(kNegative);
    app->advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(DialogTest, TypeOneShowsOnePositiveButtonCentredAtAFifthOfTheHeight) {
    Dialog* dialog = open(1);
    engine::Menu* menu = dialog->getMenu();
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    engine::Node* button = menu->getChildren()[0];
    EXPECT_EQ(reinterpret_cast<intptr_t>(button->getUserData()), Dialog::kPositiveTag);
    // The button's middle is converted from its own coordinates to the world, so the check does
    // not depend on the button's anchor or on the menu's position.
    const engine::Vec2 centre = button->convertToWorldSpace(
        engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    EXPECT_NEAR(centre.x, 320, 0.01);
    // Half the height down from the centre and a fifth up again: 568.89 - 165 + 66 = 469.89.
    EXPECT_NEAR(centre.y, kCentre.y - 165 + 66, 0.01);
    tap({320, centre.y});
    app->advance(0.3);
    EXPECT_EQ(listener.positives, 1);
}

TEST_F(DialogTest, TwoButtonsSitFiftyApartPositiveFirst) {
    Dialog* dialog = open();
    const auto& buttons = dialog->getMenu()->getChildren();
    ASSERT_EQ(buttons.size(), 2u);
    const engine::Rect yes = buttons[0]->boundingBox(), no = buttons[1]->boundingBox();
    EXPECT_EQ(reinterpret_cast<intptr_t>(buttons[1]->getUserData()), Dialog::kNegativeTag);
    // The 50 is the gap between the facing edges of the two boxes, not the distance between their
    // centres.
    EXPECT_NEAR(no.getMinX() - yes.getMaxX(), 50, 0.01);
}

TEST_F(DialogTest, ALongMessageWrapsInsideEightyPercentAndHangsFromEightyPercent) {
    const std::string longText =
        "Are you sure you want to take everything off and start again with a new look for her?";
    Dialog* dialog = open(2, longText.c_str());
    engine::Label* label = dialog->getContentLabel();
    const engine::Size shown = label->getContentSize();
    // Eighty percent of the 600 wide panel is 480; the extra hundredth allows for float rounding.
    EXPECT_LE(shown.width, 480.01f);
    // A height above 60 shows that the text really wrapped, since a label on a single line would
    // meet the width limit only by being short.
    EXPECT_GT(shown.height, 2 * 30.0f);
    const engine::Vec2 top = label->convertToWorldSpace(engine::Vec2(shown.width / 2, shown.height));
    EXPECT_NEAR(top.x, 320, 0.5);
    // The top edge hangs at eighty percent of the panel's height: 568.89 - 165 + 264 = 667.89.
    EXPECT_NEAR(top.y, kCentre.y - 165 + 0.8f * 330, 0.5);
}

} // namespace
