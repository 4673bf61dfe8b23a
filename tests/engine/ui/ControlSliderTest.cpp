// Slider control: every setValue sends the value-changed event, values are clamped (with one log line),
// the thumb and progress follow the value, and a drag moves the value with the finger.
#include "tests/support/WidgetSupport.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/ui/ControlSlider.h"

#include <vector>

using namespace engine;
using ui_test::solidSprite;

namespace {

// Drives one slider both through setValue and through touches, and records what its callback
// reports. The track is 200 wide for a range of 0 to 100, so one unit of value is two pixels, and
// the expected numbers follow from that. Tests compare the recorded list as well as the current
// value, which shows how many events were sent and what value the slider held during each.
class SliderTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // A 200 × 20 track centred at (300, 400): x 200…400; the thumb is 30 × 40.
        slider = ControlSlider::create(solidSprite(200, 20, {90, 90, 90, 255}),
                                       solidSprite(200, 20, {0, 200, 0, 255}),
                                       solidSprite(30, 40, {255, 255, 255, 255}));
        slider->setMinimumValue(0);
        slider->setMaximumValue(100);
        slider->setPosition(300, 400);
        slider->setTouchPriority(-138);
        slider->setValueChangedCallback(
            [this](Ref* sender) { values.push_back(static_cast<ControlSlider*>(sender)->getValue()); });
        scene->addChild(slider);
    }
    ControlSlider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, SettingTheValueAlwaysSendsTheEvent) {
    slider->setValue(40);
    // The same value again must still send an event, hence 40 twice in the list.
    slider->setValue(40);
    slider->setValue(75.5f);
    EXPECT_EQ(values, (std::vector<float>{40, 40, 75.5f}));
    // 75.5 of 100 on a 200 wide track is 151, measured from the track's left end in the slider's
    // own coordinates.
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPosition().x, 151);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, 151);
}

TEST_F(SliderTest, AValueOutOfRangeIsClampedWithOneLogLine) {
    LogCapture log;
    slider->setValue(130);
    EXPECT_EQ(slider->getValue(), 100);
    EXPECT_EQ(log.lines().size(), 1u);
    slider->setValue(-5);
    EXPECT_EQ(slider->getValue(), 0);
    EXPECT_EQ(log.lines().size(), 2u);
    // The callback sees the values after clamping, never 130 or -5.
    EXPECT_EQ(values, (std::vector<float>{100, 0}));
}

TEST_F(SliderTest, TheValueFollowsTheDraggedThumb) {
    ASSERT_EQ(director()->getTouchDispatcher()->getPriority(slider), -138);
    // The value comes from the distance to the track's left end: (250 - 200) / 200 of 100 is 25.
    app.touchDown(1, Vec2(250, 405));
    EXPECT_TRUE(slider->isSelected());
    EXPECT_FLOAT_EQ(slider->getValue(), 25);
    // y 380 is below the track, which ends at 390, yet the drag goes on: only x counts once the
    // touch is claimed. (350 - 200) / 200 gives 75.
    app.touchMove(1, Vec2(350, 380));
    EXPECT_FLOAT_EQ(slider->getValue(), 75);
    app.touchMove(1, Vec2(480, 380));
    EXPECT_FLOAT_EQ(slider->getValue(), 100) << "past the end the value stops at the maximum";
    // The release sets the value too, so down, two moves and up make the four events counted
    // below.
    app.touchUp(1, Vec2(300, 380));
    EXPECT_FLOAT_EQ(slider->getValue(), 50);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(SliderTest, TouchesBesideTheTrackOrOnADisabledSliderAreRefused) {
    // x 420 is 20 past the track's right end at 400. touchBegan is called directly, so its return
    // value can be checked.
    RefPtr<Touch> far(Touch::create(1, Vec2(420, 400)));
    EXPECT_FALSE(slider->touchBegan(far.get()));
    slider->setEnabled(false);
    // This point is the middle of the track, so only the disabled state can be the reason for
    // refusing it.
    RefPtr<Touch> on(Touch::create(2, Vec2(300, 400)));
    EXPECT_FALSE(slider->touchBegan(on.get()));
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, MissingPicturesGiveAnEmptyButWorkingSlider) {
    LogCapture log;
    ControlSlider* bare = ControlSlider::create("UI/none_1.png", "UI/none_1.png", "UI/none_2.png");
    ASSERT_NE(bare, nullptr);
    // One line for each of the three pictures, although two share a name.
    EXPECT_EQ(log.lines().size(), 3u);
    bare->setMaximumValue(100);
    bare->setValue(30);
    EXPECT_EQ(bare->getValue(), 30);
    // Drawing a frame shows that the slider needs no picture to be visited.
    scene->addChild(bare);
    app.step();
}

} // namespace
