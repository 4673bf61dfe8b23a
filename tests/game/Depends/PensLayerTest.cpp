// The pen picker over a running scene on a 720 x 1280 surface: what it shows for a pen, what it reports,
// and that nothing under it hears a touch.
#include "Classes/Depends/PensLayer.h"
#include "Classes/Depends/SliderClickCallBack.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/GridViewItemClickCallBack.h"
#include "engine/base/Values.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/GameFixture.h"

#include <utility>
#include <vector>

namespace {

using engine::Vec2;

// Drives one picker with taps and drags sent as touches, and reads back its layout, its grid, the
// last composed frame and what its listener was told. The fixture puts an empty scene on show and
// builds the picker without showing it; showPen() then adds it to that scene. A separate touch
// delegate plays the scene below and counts the touches that get past the picker. The offset is
// added to the layout's y numbers, so a y of 815 is expected at 903.89.
constexpr float kDesignOffsetY = 88.89f;

// One object serves as both callbacks: SetUp() hands it over for the slider, show() for the grid.
// The clicked items are kept as plain pointers and only compared with the picker's own.
struct PickerListener : GridViewItemClickCallBack, SliderClickCallBack {
    void onGridItemClick(engine::Ref* item, int index) override { clicks.emplace_back(item, index); }
    void SliderClick(float value) override { values.push_back(value); }
    std::vector<std::pair<engine::Ref*, int>> clicks;
    std::vector<float> values;
};

// Counts the touches that reach the scene under the picker, as the share scene's own registration would.
struct SceneToucher : engine::TargetedTouchDelegate {
    // The comma counts the touch and then returns true, which claims it.
    bool touchBegan(engine::Touch*) override { return ++began, true; }
    void touchMoved(engine::Touch*) override {}
    void touchEnded(engine::Touch*) override {}
    void touchCancelled(engine::Touch*) override {}
    int began = 0;
};

class PensLayerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        _scene = engine::Scene::create();
        show(_scene.get());
        _picker = PensLayer::create();
        ASSERT_TRUE(_picker);
        // Set before the picker is shown, because show() reports the remembered value at once.
        _picker->setSliderCallback(&_listener);
    }
    void TearDown() override {
        // Removal belongs here and not in the one test that adds the delegate, so that it happens
        // even when an assertion ends that test early. The picker is let go before the base
        // TearDown(); as a member it would otherwise be held until after it.
        engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(&_below);
        _picker = nullptr;
        GameFixture::TearDown();
    }

    void showPen(const char* pen) {
        _picker->show(_scene.get(), pen, &_listener);
        app->step();
    }
    // The frame as last composed.
    static std::vector<uint8_t> frameBuffer() {
        const engine::Texture2D* frame = engine::Director::getInstance()->getFrameBuffer();
        // Copies the pixels, stride times height in bytes, so that a test can hold on to one frame
        // and compare it with a later one.
        return {frame->getPixels(), frame->getPixels() + size_t(frame->getStride()) * frame->getPixelsHigh()};
    }
    // The grid's menu item that shows swatch `index`.
    engine::MenuItem* swatchItem(int index) const {
        // The user data is the swatch's index itself, stored as a pointer value, so the order of
        // the menu's children does not matter.
        for (engine::Node* child : _picker->getGrid()->getMenu()->getChildren())
            if (reinterpret_cast<intptr_t>(child->getUserData()) == index)
                return dynamic_cast<engine::MenuItem*>(child);
        return nullptr;
    }

    engine::RefPtr<engine::Scene> _scene;
    engine::RefPtr<PensLayer> _picker;
    PickerListener _listener;
    SceneToucher _below;
};

TEST_F(PensLayerTest, SetUpDimsTheWindowAndPlacesCloseButtonFrameAndSlider) {
    EXPECT_EQ(_picker->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(_picker->getOpacity(), 200);
    EXPECT_EQ(_picker->getContentSize(), engine::Director::getInstance()->getWinSize());
    EXPECT_FLOAT_EQ(_picker->getRememberedValue(), 100);

    ASSERT_EQ(_picker->getCloseMenu()->getChildrenCount(), 1u);
    engine::Node* close = _picker->getCloseMenu()->getChildren()[0];
    EXPECT_EQ(reinterpret_cast<intptr_t>(close->getUserData()), 100);
    EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 0));
    EXPECT_NEAR(close->getPositionX(), 615, 0.01);
    EXPECT_NEAR(close->getPositionY(), 815 + kDesignOffsetY, 0.01);

    engine::ControlSlider* slider = _picker->getSlider();
    EXPECT_EQ(_picker->getChildByTag(PensLayer::kSliderTag), slider);
    EXPECT_EQ(slider->getZOrder(), 20);
    EXPECT_EQ(slider->getTouchPriority(), -138);
    EXPECT_FLOAT_EQ(slider->getMinimumValue(), 0);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 100);
    EXPECT_NEAR(slider->getPositionX(), 410, 0.01);
    EXPECT_NEAR(slider->getPositionY(), 745 + kDesignOffsetY, 0.01);

    engine::Node* frame = _picker->getPenPicture()->getParent();
    EXPECT_EQ(frame->getParent(), _picker.get());
    EXPECT_NEAR(frame->getPositionX(), 115, 0.01);
    EXPECT_NEAR(frame->getPositionY(), 755 + kDesignOffsetY, 0.01);
    EXPECT_TRUE(_listener.values.empty()) << "setting the slider up reports nothing";
}

TEST_F(PensLayerTest, HighResolutionResourcesDoubleTheLayoutNumbers) {
    resourceType = 1;
    engine::RefPtr<PensLayer> picker = PensLayer::create();
    picker->show(_scene.get(), "chalk", &_listener);
    // resourceType is a global, so it is put back before the first check, where a failed assertion
    // would end the test with the value still changed.
    resourceType = 0;
    ASSERT_TRUE(picker);
    const engine::Node* close = picker->getCloseMenu()->getChildren()[0];
    // The x is not simply twice 615. The margin from the right edge doubles: 640 - 615 = 25
    // becomes 50, which gives 590. The y is doubled as it stands, 815 to 1630, and the offset is
    // added unchanged.
    EXPECT_NEAR(close->getPositionX(), 640 - 50, 0.01);
    EXPECT_NEAR(close->getPositionY(), 1630 + kDesignOffsetY, 0.01);
    EXPECT_NEAR(picker->getSlider()->getPositionX(), 820, 0.01);
    EXPECT_NEAR(picker->getPenPicture()->getParent()->getPositionY(), 1510 + kDesignOffsetY, 0.01);
    EXPECT_EQ(picker->getGrid()->getContentSize(), engine::Size(1280, 1160));
    EXPECT_FLOAT_EQ(picker->getGrid()->rowGap, 30);
    EXPECT_FLOAT_EQ(picker->getGrid()->columnGap, 20);
    picker->removeFromParent();
}

TEST_F(PensLayerTest, ShowFillsTheGridWithTheSwatchesOfThePen) {
    showPen("chalk");
    EXPECT_EQ(_picker->getParent(), _scene.get());
    EXPECT_EQ(_picker->getZOrder(), 1000);
    EXPECT_EQ(_picker->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(_picker->isVisible());
    EXPECT_EQ(_picker->getPenPicture()->getTexture(), uiTexture("share/doodles/colour/chalk.png"));
    EXPECT_EQ(_listener.values, std::vector<float>{100});

    GridView* grid = _picker->getGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(_picker->getChildByTag(999), grid);
    EXPECT_EQ(grid->getZOrder(), 10);
    EXPECT_EQ(grid->getContentSize(), engine::Size(640, 580));
    EXPECT_EQ(grid->getDirection(), engine::ScrollView::Direction::Vertical);
    EXPECT_EQ(grid->rowCount, 4);
    EXPECT_FLOAT_EQ(grid->rowGap, 15);
    EXPECT_FLOAT_EQ(grid->columnGap, 10);
    const Vec2 centre = worldCentre(grid);
    EXPECT_NEAR(centre.x, 387, 0.01);
    EXPECT_NEAR(centre.y, 400 + kDesignOffsetY, 0.01);

    engine::Array* items = _picker->getItems();
    ASSERT_EQ(items->count(), 23u);
    for (int i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        auto* cell = dynamic_cast<engine::Sprite*>(items->objectAtIndex(i));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->getTexture(), uiTexture("share/doodles/colour/icon.png"));
        auto* pen = dynamic_cast<engine::String*>(cell->getUserObject());
        ASSERT_TRUE(pen);
        EXPECT_EQ(pen->getString(), "chalk");
        ASSERT_EQ(cell->getChildrenCount(), 1u);
        auto* swatch = dynamic_cast<engine::Sprite*>(cell->getChildren()[0]);
        // Items count from 0 and picture files from 1, so item 0 shows icon_chalk_1.png and item
        // 22 shows icon_chalk_23.png.
        EXPECT_EQ(swatch->getTexture(),
                  uiTexture("share/doodles/colour/chalk/icon_chalk_" + std::to_string(i + 1) + ".png"));
        EXPECT_EQ(swatch->getPosition(), Vec2(60, 40));
    }
}

TEST_F(PensLayerTest, ShownTwiceItRebuildsOneGridAndReportsTheRememberedSize) {
    showPen("bicolor");
    // Held so that the replaced grid's address cannot be reused by the new one.
    engine::RefPtr<GridView> first(_picker->getGrid());
    _picker->getSlider()->setValue(40);
    EXPECT_FLOAT_EQ(_picker->getRememberedValue(), 40);
    _picker->dismiss();
    app->step();
    EXPECT_EQ(_picker->getParent(), nullptr);
    EXPECT_FALSE(_picker->isVisible());

    // Cleared so that the one value left comes from the second show: 40 as set on the slider, not
    // the initial 100.
    _listener.values.clear();
    showPen("watercolour");
    EXPECT_EQ(_listener.values, std::vector<float>{40});
    EXPECT_NE(_picker->getGrid(), first.get());
    EXPECT_EQ(first->getParent(), nullptr) << "the earlier grid left the picker";
    int grids = 0;
    for (engine::Node* child : _picker->getChildren()) grids += child->getTag() == 999;
    EXPECT_EQ(grids, 1);
    EXPECT_EQ(_picker->getItems()->count(), 23u);
    EXPECT_EQ(_picker->getPenPicture()->getTexture(), uiTexture("share/doodles/colour/watercolour.png"));
}

TEST_F(PensLayerTest, ShowingAgainBeforeAPendingDismissKeepsThePickerShown) {
    showPen("bicolor");
    _picker->dismiss();
    // No step runs between the dismissal and this show, so the removal is still waiting and must
    // not be carried out. Three more frames give a late removal time to appear.
    showPen("chalk");
    app->step(3);
    EXPECT_EQ(_picker->getParent(), _scene.get());
    EXPECT_TRUE(_picker->isVisible());
}

// Its backdrop and swatches are megabytes: closed, the picker gives their pixels back (but not those the
// scene shows too), and opened again it looks as it did.
TEST_F(PensLayerTest, AClosedPickerLetsGoOfItsPicturesAndShowsThemAgainTheSame) {
    auto* frame = dynamic_cast<engine::Sprite*>(_picker->getPenPicture()->getParent());
    ASSERT_TRUE(frame);
    // Gives the frame's texture a second user, which must keep it loaded when the picker closes.
    // It is added before the first frame is captured, so it belongs to both captured frames alike.
    _scene->addChild(engine::Sprite::createWithTexture(frame->getTexture()));
    showPen("chalk");
    const std::vector<uint8_t> opened = frameBuffer();
    engine::Texture2D* swatch =
        dynamic_cast<engine::Sprite*>(
            dynamic_cast<engine::Node*>(_picker->getItems()->objectAtIndex(0))->getChildren().at(0))
            ->getTexture();
    // Both textures are asked again after closing: the objects stay and only their pixels are let
    // go, which isLoaded() tells.
    engine::Texture2D* pen = _picker->getPenPicture()->getTexture();
    ASSERT_TRUE(swatch->isLoaded() && pen->isLoaded());

    _picker->dismiss();
    app->step();
    ASSERT_EQ(_picker->getParent(), nullptr);
    EXPECT_FALSE(swatch->isLoaded());
    EXPECT_FALSE(pen->isLoaded());
    EXPECT_TRUE(frame->getTexture()->isLoaded()) << "the scene shows it too";

    showPen("chalk");
    EXPECT_EQ(frameBuffer(), opened);
}

TEST_F(PensLayerTest, ATappedSwatchIsReportedWithItsIndex) {
    showPen("highlighters");
    for (int index : {0, 5, 22}) {
        SCOPED_TRACE(index);
        engine::MenuItem* item = swatchItem(index);
        ASSERT_TRUE(item);
        _listener.clicks.clear();
        tap(worldCentre(item));
        ASSERT_EQ(_listener.clicks.size(), 1u);
        EXPECT_EQ(_listener.clicks[0].second, index);
        // The item reported is the very object the picker lists at that index, not a copy or the
        // menu item around it.
        EXPECT_EQ(_listener.clicks[0].first, _picker->getItems()->objectAtIndex(index));
    }
}

TEST_F(PensLayerTest, TheCloseButtonDismissesAndNothingBelowHearsATouch) {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&_below, -20, false);
    showPen("bicolor");
    const Vec2 outside(30, 30);
    tap(outside);
    tap(worldCentre(swatchItem(3)));
    EXPECT_EQ(_below.began, 0);
    EXPECT_EQ(_picker->getParent(), _scene.get()) << "a tap beside the close button changes nothing";

    tap(worldCentre(_picker->getCloseMenu()->getChildren()[0]));
    EXPECT_EQ(_below.began, 0);
    EXPECT_EQ(_picker->getParent(), nullptr);
    // The one click is the swatch's; neither the tap outside nor the close button is reported.
    EXPECT_EQ(_listener.clicks.size(), 1u);
    // This touch is counted, so the delegate was able to hear, and the zeros above are the
    // picker's doing.
    tap(outside);
    EXPECT_EQ(_below.began, 1) << "once dismissed, the scene hears touches again";
}

TEST_F(PensLayerTest, TheSliderReportsWhereTheFingerLeavesIt) {
    showPen("chalk");
    _listener.values.clear();
    engine::ControlSlider* slider = _picker->getSlider();
    const Vec2 track = worldCentre(slider);
    const float halfWidth = slider->getContentSize().width / 2;
    // Starts one unit inside the right end, where the handle rests at 100, and ends at the left
    // end of the track, value 0. The drag may report several values on the way, so the last one is
    // checked.
    app->drag(track + Vec2(halfWidth - 1, 0), track + Vec2(-halfWidth, 0), 8);
    app->step();
    ASSERT_FALSE(_listener.values.empty());
    EXPECT_FLOAT_EQ(_listener.values.back(), 0);
    EXPECT_FLOAT_EQ(_picker->getRememberedValue(), 0);
    EXPECT_EQ(_picker->getParent(), _scene.get());
}

TEST_F(PensLayerTest, WithoutASliderCallbackTheSliderStillRemembers) {
    // Replaces the picker from SetUp(), which had the slider callback. showPen() still passes the
    // listener for the grid, so it could hear clicks but no slider values.
    _picker = PensLayer::create();
    ASSERT_TRUE(_picker);
    showPen("chalk");
    engine::ControlSlider* slider = _picker->getSlider();
    const Vec2 track = worldCentre(slider);
    app->drag(track + Vec2(slider->getContentSize().width / 2 - 1, 0), track, 8);
    app->step();
    // The finger stops at the middle of a track that runs from 0 to 100, hence about 50.
    EXPECT_NEAR(_picker->getRememberedValue(), 50, 2);
    EXPECT_TRUE(_listener.values.empty()) << "the listener of another picker hears nothing";
}

TEST_F(PensLayerTest, ASecondFingerCannotStrandTheCloseButton) {
    showPen("bicolor");
    const Vec2 close = worldCentre(_picker->getCloseMenu()->getChildren()[0]);
    app->touchDown(0, close);
    // The second finger comes down and lifts while the first still holds the button. The first
    // finger's release must still count as a tap and close the picker.
    app->touchDown(1, Vec2(30, 30));
    app->touchUp(1, Vec2(30, 30));
    app->touchUp(0, close);
    app->step();
    EXPECT_EQ(_picker->getParent(), nullptr);
}

} // namespace
