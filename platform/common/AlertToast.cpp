/*
 * Shows a message on a rounded card that bounces in low on the running scene, waits, shrinks and
 * removes itself. show() first takes away a toast still on screen, found by its tag, then has
 * init() build the new one. init() lays out the text before the card, because the card's height
 * follows from it. Without a running scene or a label, nothing new is shown and show() returns
 * nullptr.
 */
#include "platform/common/AlertToast.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {

namespace {

constexpr float kFontSize = 36;
constexpr float kPadding = 32;
constexpr float kCornerRadius = 36;
constexpr float kMaxWidth = 600;
constexpr float kPopIn = 0.5f;
constexpr float kShrinkAway = 0.3f;
const engine::Color4F kCream{1.0f, 0.98f, 0.94f, 0.96f};
const engine::Color4F kPink{0.96f, 0.55f, 0.75f, 1.0f};
const engine::Color3B kPlum{107, 45, 92};

// A rectangle with quarter-circle corners, centred on the origin, as one convex outline.
std::vector<engine::Vec2> roundedRect(float width, float height, float radius) {
    constexpr int kStepsPerCorner = 8;
    // Half the distance between corner centres. Width and height must be at least twice the radius
    // (72 for the toast), or the centres cross and the outline folds over itself.
    const float halfW = width / 2 - radius;
    const float halfH = height / 2 - radius;
    // Counter-clockwise from the top right, in step with the angle below, which gains a quarter
    // turn per corner.
    const engine::Vec2 centres[] = {{halfW, halfH}, {-halfW, halfH}, {-halfW, -halfH}, {halfW, -halfH}};
    std::vector<engine::Vec2> outline;
    for (int corner = 0; corner < 4; ++corner) {
        // Both ends of the arc are included, 9 points per corner and 36 in all; the straight sides
        // are the joins between one corner's last point and the next one's first.
        for (int step = 0; step <= kStepsPerCorner; ++step) {
            // Corner 1, step 4 gives (1 + 0.5) * 90 = 135 degrees, the middle of the top left
            // corner. The cast keeps step / 8 from rounding down to 0.
            const float angle =
                (corner + static_cast<float>(step) / kStepsPerCorner) * std::numbers::pi_v<float> / 2;
            outline.emplace_back(centres[corner].x + radius * std::cos(angle),
                                 centres[corner].y + radius * std::sin(angle));
        }
    }
    return outline;
}

} // namespace

const char* const AlertToast::kFont = "fonts/Marker Felt.ttf";

AlertToast* AlertToast::show(const std::string& message) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        engine::log("AlertToast: no running scene to show \"%s\"", message.c_str());
        return nullptr;
    }
    // Removed before the new toast is made, so it goes even if that fails. No other child of the
    // scene may use kTag.
    if (engine::Node* earlier = scene->getChildByTag(kTag)) earlier->removeFromParent();
    auto* toast = engine::createAutoreleased<AlertToast>(message);
    if (toast == nullptr) return nullptr;
    scene->addChild(toast, kZOrder, kTag);
    return toast;
}

bool AlertToast::init(const std::string& message) {
    if (!Node::init()) return false;
    _message = message;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // A visible width of 600 gives a card of 516; from about 698 upwards the cap of 600 holds.
    const float width = std::min(kMaxWidth, visible.width * 0.86f);

    engine::Label* label =
        engine::Label::create(message, kFont, kFontSize, engine::Size(width - 2 * kPadding, 0),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (label == nullptr) {
        engine::log("AlertToast: cannot lay out \"%s\"", message.c_str());
        return false;
    }
    label->setColor(kPlum);
    const float height = label->getContentSize().height + 2 * kPadding;

    engine::DrawNode* card = engine::DrawNode::create();
    card->drawPolygon(roundedRect(width, height, kCornerRadius), kCream, 3, kPink);
    addChild(card, 0);
    addChild(label, 1);

    // Low on the screen, where it covers the least of the picture.
    setPosition(origin.x + visible.width / 2, origin.y + visible.height * 0.2f + height / 2);
    // Set before the actions run, so that the bounce grows the card from nothing.
    setScale(0);
    // The wait is what the two scalings leave of kDuration, which must therefore exceed 0.8 s.
    // Removal comes last, as it may free the toast.
    runAction(engine::Sequence::create({
        engine::EaseBounceOut::create(engine::ScaleTo::create(kPopIn, 1)),
        engine::DelayTime::create(kDuration - kPopIn - kShrinkAway),
        engine::ScaleTo::create(kShrinkAway, 0),
        engine::CallFunc::create([this] { removeFromParent(); }),
    }));
    return true;
}

} // namespace platform
