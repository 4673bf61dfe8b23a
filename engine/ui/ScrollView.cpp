/*
 * Scrolls and zooms a container child by moving its position. Drags, zooms and glide steps go
 * through setContentOffset, which stops an animated scroll, clamps if the view is not bounceable
 * and tells the delegate. A drag logs its steps; when the finger lifts, their speed gives a glide
 * target that decelerate approaches frame by frame. Once the glide lands, or a coast strays too
 * far, relocateContainer brings the offset back into range. An animated scroll is a tagged action
 * on the container plus a scheduled callback on the view, so the two are stopped together.
 */
#include "engine/ui/ScrollView.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kAnimatedScrollTag = 0x5c011;
const char* const kDecelerateKey = "ScrollView.decelerate";
const char* const kAnimatedScrollKey = "ScrollView.animatedScroll";
// A glide lands once it is this close (points) to its end.
constexpr float kGlideLanding = 0.5f;
// The finger's speed is measured over this much of its last travel (seconds).
constexpr double kFlingWindow = 0.1;
// How far past its ends a bounceable view may coast, as a share of the view size.
constexpr float kInsetRatio = 0.2f;

} // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init() {
    return init(Size(200, 200), nullptr);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = Layer::create();
        if (!container) return false;
        container->setContentSize(viewSize);
    }
    setViewSize(viewSize);
    setContainer(container);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    // The qualified call sizes this node itself; the override below would resize the container
    // instead.
    Layer::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    // A null is ignored, so a view that has a container cannot lose it here.
    if (!container || container == _container) return;
    if (_container) removeChild(_container, true);
    container->ignoreAnchorPointForPosition(false);
    // With the anchor at the lower-left corner the position is the content offset itself, and
    // scaling grows the content right and up, as minContainerOffset assumes.
    container->setAnchorPoint(Vec2(0, 0));
    _container = container;
    addChild(container);
}

void ScrollView::setContentSize(const Size& size) {
    // The offset stays as it is, even if the new size puts it out of range; relocateContainer
    // corrects that.
    if (_container) _container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : _viewSize;
}

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2();
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, 0);
}

Vec2 ScrollView::minContainerOffset() const {
    if (!_container) return Vec2();
    const Size& size = _container->getContentSize();
    // A view 200 wide over content 500 wide gives -300, or -800 at scale 2; content 150 wide gives
    // +50.
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // The minimum is applied last so that it wins when it exceeds the maximum: with lo 50 and hi 0
    // every offset becomes 50, which puts small content against the right or top edge.
    return Vec2(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
}

Vec2 ScrollView::along(const Vec2& v) const {
    switch (_direction) {
    case Direction::Horizontal:
        return Vec2(v.x, 0);
    case Direction::Vertical:
        return Vec2(0, v.y);
    case Direction::Both:
        break;
    }
    return v;
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!_container) return;
    // An animated move is not clamped here, whether the view is bounceable or not.
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // A move still running would overwrite the new position on its next step.
    stopAnimatedScroll();
    _container->setPosition(_bounceable ? offset : clampOffset(offset));
    didScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!_container) return;
    stopAnimatedScroll();
    // The callback scheduled below reports the offset while the move runs; this closing step
    // removes it and reports the final position.
    auto* move = Sequence::create({MoveTo::create(seconds, offset), CallFunc::create([this] {
                                       unschedule(kAnimatedScrollKey);
                                       didScroll();
                                   })});
    move->setTag(kAnimatedScrollTag);
    _container->runAction(move);
    schedule([this](float) { didScroll(); }, kAnimatedScrollKey);
}

void ScrollView::stopAnimatedScroll() {
    if (_container) _container->stopActionByTag(kAnimatedScrollTag);
    unschedule(kAnimatedScrollKey);
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 current = getContentOffset();
    const Vec2 target = clampOffset(current);
    // An offset already in range ends here, with no animation and no call to the delegate.
    if (target == current) return;
    setContentOffset(target, animated);
}

void ScrollView::setZoomScale(float scale) {
    if (!_container) return;
    scale = std::clamp(scale, _minScale, _maxScale);
    if (scale == _container->getScale()) return;
    // Keep the point in the middle of the view where it is.
    const Vec2 middle(_viewSize.width / 2, _viewSize.height / 2);
    // With the middle at 100, the offset at -300 and scale 1, the content point is 400; at scale 2
    // the new offset is 100 - 800 = -700. If the view is not bounceable, clamping may still shift
    // that point.
    const Vec2 inContainer = (middle - _container->getPosition()) / _container->getScale();
    _container->setScale(scale);
    // The delegate hears of the zoom while the offset is still the old one; the scroll report
    // follows from setContentOffset.
    if (_delegate) _delegate->scrollViewDidZoom(this);
    setContentOffset(middle - inContainer * scale);
}

float ScrollView::getZoomScale() const {
    return _container ? _container->getScale() : 1.0f;
}

void ScrollView::didScroll() {
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(Vec2(), _viewSize));
}

bool ScrollView::ownsTouch(const Touch* touch) const {
    return std::find(_touches.begin(), _touches.end(), touch) != _touches.end();
}

void ScrollView::forgetTouch(const Touch* touch) {
    _touches.erase(std::remove(_touches.begin(), _touches.end(), touch), _touches.end());
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!isVisible() || !_container) return false;
    // A second finger is taken only before the first has begun to drag, and while two are down
    // touchMoved leaves the content still.
    if (_touches.size() >= 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation()))
        return false;
    _touches.push_back(touch);
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        // This flag also halts a glide: decelerate unschedules itself if it runs while the flag is
        // set.
        _dragging = true;
        _moves.clear();
    }
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!isVisible() || !ownsTouch(touch) || _touches.size() != 1 || !_dragging) return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 moved = point - _touchPoint;
    // On a one-axis view only travel along that axis counts, so a sideways swipe does not start a
    // vertical list moving.
    const float distance = _direction == Direction::Vertical     ? moved.y
                           : _direction == Direction::Horizontal ? moved.x
                                                                 : moved.length();
    if (!_touchMoved && std::fabs(distance) < kMoveThreshold) return;
    // The travel up to the threshold is not applied, so the content does not jump when it starts to follow.
    const bool starts = !_touchMoved;
    if (starts) moved = Vec2();
    _touchPoint = point;
    _touchMoved = true;
    // Outside the view the content waits, but _touchPoint has already moved on, so the travel made
    // out there is not applied in one jump when the finger returns.
    if (!getViewRect().containsPoint(touch->getLocation())) return;
    if (!starts) recordMove(along(moved));
    setContentOffset(getContentOffset() + along(moved));
}

void ScrollView::recordMove(const Vec2& moved) {
    const double now = Director::getInstance()->getTotalTime();
    std::erase_if(_moves, [now](const Move& m) { return m.time < now - kFlingWindow; });
    _moves.push_back({now, moved});
}

Vec2 ScrollView::getFlingVelocity() const {
    if (_moves.empty()) return Vec2();
    const double now = Director::getInstance()->getTotalTime();
    Vec2 travelled;
    double first = now, last = 0;
    for (const Move& m : _moves) {
        // Filtered again because recordMove prunes only when the finger moves. After a rest no
        // entry passes, last stays 0 and the speed is zero.
        if (m.time < now - kFlingWindow) continue;
        travelled = travelled + m.distance;
        first = std::min(first, m.time);
        last = std::max(last, m.time);
    }
    if (last == 0) return Vec2();
    // Each move took the frame before it to make (moves within one frame arrive at one time).
    const double span = last - first + Director::getInstance()->getAnimationInterval();
    // Three moves of 10 points, 1/60 second apart, with a frame interval of 1/60 give 30 / (3/60)
    // = 600 points a second.
    return travelled / float(span);
}

void ScrollView::touchEnded(Touch* touch) {
    if (!ownsTouch(touch)) return;
    // At 600 points a second the target lies 600 * 0.325 = 195 points further on. A speed of zero
    // still starts a glide: its first step lands at once and springs an overdragged offset back.
    // This must come before forgetTouch, which clears _touchMoved.
    if (isVisible() && _touches.size() == 1 && _touchMoved)
        startGlide(getContentOffset() + getFlingVelocity() * kGlideSeconds, true);
    forgetTouch(touch);
}

void ScrollView::glideTo(const Vec2& offset) {
    stopAnimatedScroll();
    // Unlike a coast, this glide is not cut short for leaving the range; an offset out of range is
    // brought back only after landing.
    startGlide(offset, false);
}

bool ScrollView::isGliding() const {
    return Director::getInstance()->getScheduler()->isScheduled(kDecelerateKey, const_cast<ScrollView*>(this));
}

float ScrollView::getGlideSpeed() const {
    if (!isGliding()) return 0;
    // The slope of the exponential is the distance left over kGlideSeconds: 65 points to go means
    // 200 points a second.
    return (_glideTarget - getContentOffset()).length() / kGlideSeconds;
}

void ScrollView::landGlide() {
    if (!isGliding()) return;
    unschedule(kDecelerateKey);
    setContentOffset(_glideTarget);
    relocateContainer(true);
}

void ScrollView::startGlide(const Vec2& target, bool mayOvershoot) {
    _glideFrom = getContentOffset();
    _glideTarget = target;
    _glideTime = 0;
    _glideMayOvershoot = mayOvershoot;
    schedule([this](float dt) { decelerate(dt); }, kDecelerateKey);
}

void ScrollView::touchCancelled(Touch* touch) {
    if (!ownsTouch(touch)) return;
    // A drag taken away mid-way does not coast, but the content still goes back into range.
    const bool dragged = _touches.size() == 1 && _touchMoved;
    forgetTouch(touch);
    if (dragged) relocateContainer(true);
}

// The offset approaches the target as exp(-t / kGlideSeconds): the speed falls off the way a coast's does.
void ScrollView::decelerate(float dt) {
    if (_dragging || !_container) {
        unschedule(kDecelerateKey);
        return;
    }
    _glideTime += dt;
    // Of a 195-point glide about 72 points are left after 0.325 seconds, and it lands, with half a
    // point left, after about 1.94 seconds.
    const Vec2 left = (_glideTarget - _glideFrom) * float(std::exp(-_glideTime / kGlideSeconds));
    const bool landed = std::fabs(left.x) <= kGlideLanding && std::fabs(left.y) <= kGlideLanding;
    setContentOffset(landed ? _glideTarget : _glideTarget - left);
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (_bounceable) {
        // A view 200 points high may coast 40 points past either end.
        lo = lo - Vec2(_viewSize.width, _viewSize.height) * kInsetRatio;
        hi = hi + Vec2(_viewSize.width, _viewSize.height) * kInsetRatio;
    }
    const Vec2 now = getContentOffset();
    // An axis that does not scroll often rests exactly on its bound, and counting it would end a
    // coast at its first step.
    const bool movesX = _direction != Direction::Vertical, movesY = _direction != Direction::Horizontal;
    // The bounds count as outside because a view that is not bounceable is clamped onto them and
    // never passes them; without this the coast would keep running against the edge until its time
    // ran out.
    const bool outside =
        (movesX && (now.x <= lo.x || now.x >= hi.x)) || (movesY && (now.y <= lo.y || now.y >= hi.y));
    if (landed || (_glideMayOvershoot && outside)) {
        unschedule(kDecelerateKey);
        relocateContainer(true);
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_clipping) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    renderer.pushClipRect(toWorld.applyToRect(Rect(Vec2(), _viewSize)));
    // Layer::visit gets the parent's transform, not toWorld, which already includes this node's
    // own and serves only the clip rectangle.
    Layer::visit(renderer, parentToWorld);
    renderer.popClip();
}

void ScrollView::onExit() {
    unschedule(kDecelerateKey);
    // A touch left in the list would count towards the limit of two in touchBegan, and a leftover
    // _touchMoved would make it turn new touches away.
    _touches.clear();
    _dragging = false;
    _touchMoved = false;
    Layer::onExit();
}

} // namespace engine
