// Scene-graph node. Children are kept retained in a vector that is sorted lazily by (z-order, arrival).
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {

// Shared by every node so that a reordered child counts as arriving last.
unsigned s_arrivalCounter = 0;

// Shares the node's key space with schedule(): calling unschedule() with this same text stops the
// per-frame update as well.
const std::string kUpdateKey = "node.update";

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// Multiplies two bytes as fractions of 255, rounding down: 200 by 128 is 25600 / 255 = 100, and a
// factor of 255 changes nothing. The product is an int, so 255 * 255 does not overflow.
uint8_t scaleByte(uint8_t value, uint8_t by) {
    return static_cast<uint8_t>(value * by / 255);
}

// The children as they are now, kept alive while life-cycle calls may change the real list.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

} // namespace

Node::Node() = default;

Node::~Node() {
    // Timers and observers are keyed by pointer; none may outlive the node.
    scheduler()->unscheduleAllForTarget(this);
    NotificationCenter::getInstance().removeAllObservers(this);
    for (Node* child : _children) {
        // A child that someone else still retains survives this release, so its back pointer is
        // cleared first; otherwise it would point at a destroyed parent.
        child->setParent(nullptr);
        child->release();
    }
}

Node* Node::create() {
    auto node = adopt(new Node());
    if (node->init()) {
        return autoreleased(node);
    }
    return nullptr;
}

bool Node::isVisibleOnStage() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool Node::init() {
    return true;
}

// --- transform ---

void Node::setPosition(const Vec2& p) {
    _position = p;
}

void Node::setAnchorPoint(const Vec2& a) {
    _anchorPoint = a;
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchor = ignore;
}

void Node::setContentSize(const Size& s) {
    _contentSize = s;
}

void Node::setScale(float s) {
    _scaleX = _scaleY = s;
}

void Node::setScaleX(float s) {
    _scaleX = s;
}

void Node::setScaleY(float s) {
    _scaleY = s;
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
}

// Scales, rotates, then translates so that the anchor point lands on the pivot. With size 100x50,
// anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation, the anchor in points is (50,
// 25), so tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    // Adding the unscaled anchor puts the lower-left corner at the position for scale 1 and no
    // rotation; other values still grow and turn about the anchor. The example above then has
    // pivot (250, 125), tx = 150 and ty = 75.
    Vec2 pivot = _ignoreAnchor ? _position + anchor : _position;
    float cosR = 1, sinR = 0;
    if (_rotation != 0) {
        double radians = static_cast<double>(_rotation) * std::numbers::pi / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    // Clockwise rotation in a y-up space, applied after the scale, about the anchor point.
    AffineTransform t;
    // At 90 degrees and scale 1, a = 0 and b = -1: the node's x axis points down, which is
    // clockwise with y up.
    t.a = cosR * _scaleX;
    t.b = -sinR * _scaleX;
    t.c = sinR * _scaleY;
    t.d = cosR * _scaleY;
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform is applied first and the root's
    // last.
    for (const Node* p = _parent; p; p = p->_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- hierarchy ---

void Node::addChild(Node* child) {
    addChild(child, child ? child->_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->_tag : kNodeTagInvalid);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node: addChild without a child");
        return;
    }
    if (child->_parent) {
        log("Node: addChild of a node that already has a parent");
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. A cycle would make the walks
    // up _parent, as in nodeToWorldTransform(), loop forever.
    for (const Node* p = this; p; p = p->_parent) {
        if (p == child) {
            log("Node: addChild of a node to itself or to one of its descendants");
            return;
        }
    }
    insertChild(child, zOrder, tag);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    // Under a running parent the child catches up on both enter calls at once; otherwise it gets
    // them when the parent does.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Checks nothing: the caller has made sure that the child has no parent. The reference taken here
// is given back in detachChild() or the destructor, while _parent is a plain pointer that retains
// nothing.
void Node::insertChild(Node* child, int z, int tag) {
    child->retain();
    child->_parent = this;
    child->_zOrder = z;
    child->_tag = tag;
    child->_orderOfArrival = ++s_arrivalCounter;
    _children.push_back(child);
    _childrenDirty = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit calls may have moved the child already.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent = nullptr;
    // Comes last because it may destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node: removeChildByTag: no child with tag %d", tag);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Each removal erases from _children, so the loop runs over a copy. removeChild() skips a
    // child that an earlier exit call has already moved elsewhere.
    for (const RefPtr<Node>& child : snapshot(_children)) removeChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->_parent != this) return;
    child->_zOrder = zOrder;
    // The number is renewed even when the z-order stays the same, which moves the child after its
    // siblings of equal z-order and so draws it over them.
    child->_orderOfArrival = ++s_arrivalCounter;
    _childrenDirty = true;
}

// Sorting waits for the first read after a change, so a batch of additions costs one sort. The
// result is the live list: adding or removing children invalidates its iterators, which is why the
// life-cycle calls loop over snapshot().
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenDirty) return;
    // std::sort is not stable, so the arrival number settles ties: (z 0, arrival 5), (0, 2), (-1,
    // 9) becomes (-1, 9), (0, 2), (0, 5).
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_zOrder != b->_zOrder ? a->_zOrder < b->_zOrder : a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenDirty = false;
}

void Node::setZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _zOrder = z;
}

// --- life cycle ---

void Node::onEnter() {
    // Children enter before this node counts as running. Actions and timers that an override
    // starts before calling this are added paused, since _running is still false, and the resume
    // below wakes them.
    for (const RefPtr<Node>& child : snapshot(getChildren())) child->onEnter();
    resumeSchedulerAndActions();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& child : snapshot(getChildren())) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : snapshot(getChildren())) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    _running = false;
    for (const RefPtr<Node>& child : snapshot(getChildren())) child->onExit();
}

void Node::cleanup() {
    // Removes actions and timers, where onExit() only pauses them, so a node that was cleaned up
    // and is added again has to start them anew.
    stopAllActions();
    unscheduleAllSelectors();
    for (const RefPtr<Node>& child : snapshot(getChildren())) child->cleanup();
}

// --- actions and timers ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: runAction without an action");
        return nullptr;
    }
    actionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::getNumberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::schedule(Scheduler::Callback cb, const std::string& key, float interval, float delay,
                    unsigned repeat) {
    scheduler()->schedule(std::move(cb), this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(Scheduler::Callback cb, const std::string& key, float delay) {
    scheduler()->schedule(std::move(cb), this, 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    // The callback holds a bare `this`, which is one reason the destructor must drop the node's
    // timers.
    scheduler()->schedule([this](float dt) { update(dt); }, this, 0, !_running, kUpdateKey);
}

void Node::unscheduleUpdate() {
    scheduler()->unschedule(kUpdateKey, this);
}

void Node::update(float) {}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- colour ---

void Node::setColor(const Color3B& c) {
    _color = c;
    // White, like 255 for opacity, is the neutral factor, so a missing or non-cascading parent
    // leaves the node's own colour unscaled.
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::setOpacity(uint8_t o) {
    _opacity = o;
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Computed from _color and not from the previous displayed value, so repeated updates do not
    // darken the node further.
    _displayedColor = {scaleByte(_color.r, parentColor.r), scaleByte(_color.g, parentColor.g),
                       scaleByte(_color.b, parentColor.b)};
    if (!_cascadeColor) return;
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaleByte(_opacity, parentOpacity);
    // Each level hands down its displayed value, so the factors multiply: three nested nodes of
    // opacity 128, all cascading, show 128, 64 and 32.
    if (!_cascadeOpacity) return;
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

// --- drawing ---

void Node::visit() {
    Renderer* renderer = Renderer::current();
    if (!renderer) {
        log("Node: visit() outside of a render target");
        return;
    }
    visit(*renderer, AffineTransform::identity());
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // The list is sorted, so one index splits it: negative z-orders go beneath this node's own
    // content, the others over it. Children at -1, 0 and 2 give child -1, draw(), child 0, child
    // 2.
    for (; i < children.size() && children[i]->_zOrder < 0; ++i) children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
