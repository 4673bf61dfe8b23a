// The desktop alert toast over a running scene on the headless backend: shown at once, gone after about
// 3 s, one at a time, and never in the way of a touch.
#include "platform/common/AlertToast.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "jni/utils/STSystemFunction.h"
#include "platform/headless/HeadlessApp.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const kSaved = "Your image was saved to your Camera Roll!";

// A full-screen layer that claims every touch, as a scene's own touch layer does.
class TouchCounter : public engine::Layer {
public:
    static TouchCounter* create() { return engine::createAutoreleased<TouchCounter>(); }
    // Returning true claims the touch. The count shows whether a touch reached the layer at all
    // and whether it came more than once.
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class AlertToastTest : public ::testing::Test {
protected:
    // The search paths are saved before they are replaced, because FileUtils is shared by every
    // test in the process. The step at the end leaves a composed frame, so pixel() can be used
    // right away.
    void SetUp() override {
        _savedRoots = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        engine::Director::reset();
        _app.setFrameSize();
        _scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(_scene);
        _app.step();
    }
    void TearDown() override {
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths(_savedRoots);
    }

    // Looks the toast up anew on each call, because it leaves the scene by itself and a kept
    // pointer would dangle. Null means that no toast is showing.
    platform::AlertToast* toast() const {
        return dynamic_cast<platform::AlertToast*>(_scene->getChildByTag(platform::AlertToast::kTag));
    }

    // Premultiplied RGBA of the composed frame at a world position.
    std::vector<uint8_t> pixel(float x, float y) const {
        const engine::Texture2D* frame = _app.frame();
        // World y runs upward while the frame's rows run down from the top: in a frame 960 high, y
        // = 900 is row 59. The row is then found by the stride, which may be larger than width
        // times 4.
        const int row = frame->getPixelsHigh() - 1 - static_cast<int>(y);
        const uint8_t* p =
            frame->getPixels() + static_cast<size_t>(row) * frame->getStride() + static_cast<size_t>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    platform::HeadlessApp _app{640, 960, 1};
    engine::Scene* _scene = nullptr;
    std::vector<std::string> _savedRoots;
};

TEST_F(AlertToastTest, ShowsTheAlertOverTheSceneForAboutThreeSeconds) {
    const std::vector<uint8_t> topBefore = pixel(320, 900);
    STSystemFunction().popAlertDialog(kSaved);
    ASSERT_NE(nullptr, toast());
    EXPECT_EQ(kSaved, toast()->getMessage());

    _app.advance(1.0);
    const engine::Vec2 centre = toast()->getPosition();
    // A point 250 left of the centre must already be card, so the card has to reach at least that
    // far.
    const std::vector<uint8_t> card = pixel(centre.x - 250, centre.y);
    EXPECT_GT(card[0], 200) << "the cream card is drawn over the black scene";
    EXPECT_GT(card[1], 200);
    EXPECT_EQ(topBefore, pixel(320, 900)) << "the top of the screen stays clear";

    // The time adds up to 2.8 s here and to 3.2 s after the next step, which brackets the 3 s
    // without depending on the exact frame of removal.
    _app.advance(1.8);
    EXPECT_NE(nullptr, toast()) << "still there at 2.8 s";
    _app.advance(0.4);
    EXPECT_EQ(nullptr, toast()) << "gone by 3.2 s";
}

TEST_F(AlertToastTest, ANewAlertReplacesTheOneOnScreen) {
    platform::AlertToast::show("first");
    _app.advance(1.0);
    platform::AlertToast::show("second");
    size_t toasts = 0;
    // Counts by tag over all children, since toast() returns a single node and would hide a second
    // one. Each comparison adds 0 or 1.
    for (engine::Node* child : _scene->getChildren()) toasts += child->getTag() == platform::AlertToast::kTag;
    EXPECT_EQ(1u, toasts);
    EXPECT_EQ("second", toast()->getMessage());
    // 3.5 s have passed since the first alert but only 2.5 s since the second, so a toast still
    // running on the first one's time would be gone.
    _app.advance(2.5);
    EXPECT_NE(nullptr, toast()) << "the second one has its own 3 s";
}

TEST_F(AlertToastTest, TouchesGoThroughToTheScene) {
    TouchCounter* layer = TouchCounter::create();
    layer->setTouchEnabled(true);
    // The layer is added before the toast, and the touch lands on the toast's centre, so it has to
    // get past the toast to be counted.
    _scene->addChild(layer);
    platform::AlertToast::show(kSaved);
    _app.advance(1.0);
    const engine::Vec2 centre = toast()->getPosition();
    _app.touchDown(0, centre);
    _app.touchUp(0, centre);
    EXPECT_EQ(1, layer->began);
}

TEST(AlertToastWithoutScene, LogsTheMessage) {
    // This test has no fixture, so it clears away any running scene itself.
    engine::Director::reset();
    std::vector<std::string> log;
    engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& line) { log.push_back(line); });
    EXPECT_EQ(nullptr, platform::AlertToast::show("hello"));
    // The sink refers to the local log, so it must be removed before the test returns.
    engine::setLogSink(nullptr);
    EXPECT_EQ(std::vector<std::string>{"AlertToast: no running scene to show \"hello\""}, log);
}

} // namespace
