// Touch-enabled layers and the colour layer.
#include "engine/scene/Layer.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
TouchDispatcher* touchDispatcher() {
    return Director::getInstance()->getTouchDispatcher();
}
} // namespace

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

Layer::~Layer() {
    touchDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The position places the lower-left corner, while scale and rotation still pivot on the
    // centre, because nodeToParentTransform() keeps using the anchor for those.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    // While off the stage only the flag was stored; here it takes effect. Registering before
    // Node::onEnter() puts this layer ahead of the child layers that register as they enter.
    if (_touchEnabled && !_registered) {
        registerWithTouchDispatcher();
        _registered = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (_registered) unregisterWithTouchDispatcher();
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    // Off the stage only the flag changes, and the next onEnter() registers from it.
    if (!_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
        // Set by the caller, so an override of registerWithTouchDispatcher() need not do it;
        // unregisterWithTouchDispatcher() clears it itself.
        _registered = true;
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    _touchPriority = priority;
    if (_registered) touchDispatcher()->setPriority(priority, this);
}

void Layer::registerWithTouchDispatcher() {
    touchDispatcher()->addTargetedDelegate(this, _touchPriority, true);
}

void Layer::unregisterWithTouchDispatcher() {
    touchDispatcher()->removeDelegate(this);
    _registered = false;
}

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto layer = adopt(new LayerColor());
    return layer->initWithColor(color) ? autoreleased(layer) : nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = adopt(new LayerColor());
    return layer->initWithColor(color, width, height) ? autoreleased(layer) : nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call bypasses the virtual init(), which in LayerColor leads back here and
    // would recurse without end. It also sets the window size, so the requested size has to follow
    // it.
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    // The alpha becomes the node's opacity, so it takes part in the cascade and draw() reads the
    // result through getDisplayedOpacity().
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Color3B& c = getDisplayedColor();
    renderer.fillRect(Rect(0, 0, _contentSize.width, _contentSize.height), nodeToWorld,
                      Color4B{c.r, c.g, c.b, getDisplayedOpacity()}, _blend);
}

} // namespace engine
