/*
 * Runs an item's callback on activation, sends refusals to one process-wide hook, and hit-tests
 * world points after converting them into the item's own space.
 */
#include "engine/ui/MenuItem.h"

namespace engine {

namespace {

MenuItem::RefusalHook& refusalHook() {
    static MenuItem::RefusalHook hook;
    return hook;
}

} // namespace

void MenuItem::setRefusalHook(RefusalHook hook) {
    refusalHook() = std::move(hook);
}

void MenuItem::refuse() {
    if (refusalHook()) refusalHook()(this);
}

MenuItem* MenuItem::create(Callback callback) {
    return createAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::init() {
    return init(Callback());
}

bool MenuItem::init(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may drop this item or set a new callback on it, so the item and a copy of the
    // function are both held until the call returns.
    RefPtr<MenuItem> keepAlive(this);
    Callback callback = _callback;
    callback(this);
}

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    return Rect(Vec2(), getContentSize()).containsPoint(local);
}

} // namespace engine
