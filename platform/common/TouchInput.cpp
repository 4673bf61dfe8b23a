/*
 * A map from pointer source to engine touch carries each press from down through move to up or
 * cancelAll, which remove it. Positions pass through the view's frameToWorld on the way in, so the
 * director needs a view before the first event. Moves and releases of an unknown source are
 * ignored.
 */
#include "platform/common/TouchInput.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"

#include <set>
#include <vector>

namespace platform {

engine::Vec2 TouchInput::toWorld(const engine::Vec2& surfacePixel) {
    return engine::Director::getInstance()->getView()->frameToWorld(surfacePixel);
}

int TouchInput::freeId() const {
    std::set<int> used;
    for (const auto& [source, touch] : _touches) used.insert(touch->getID());
    // With ids 0 and 2 in use the answer is 1.
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

void TouchInput::down(Source source, const engine::Vec2& surfacePixel) {
    // A second press without a release ends the old touch first, so listeners see a complete began
    // and ended pair and the entry is not overwritten.
    if (isDown(source)) up(source, surfacePixel);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(freeId(), toWorld(surfacePixel)));
    if (!touch) return;
    _touches[source] = touch;
    engine::Director::getInstance()->getTouchDispatcher()->touchesBegan({touch.get()});
}

void TouchInput::move(Source source, const engine::Vec2& surfacePixel) {
    auto it = _touches.find(source);
    if (it == _touches.end()) return;
    it->second->setLocation(toWorld(surfacePixel));
    engine::Director::getInstance()->getTouchDispatcher()->touchesMoved({it->second.get()});
}

void TouchInput::up(Source source, const engine::Vec2& surfacePixel) {
    auto it = _touches.find(source);
    if (it == _touches.end()) return;
    // Holds the touch alive past the erase. The entry goes before the dispatch, so a handler
    // already finds the source up.
    engine::RefPtr<engine::Touch> touch = it->second;
    _touches.erase(it);
    touch->setLocation(toWorld(surfacePixel));
    engine::Director::getInstance()->getTouchDispatcher()->touchesEnded({touch.get()});
}

void TouchInput::cancelAll() {
    std::vector<engine::RefPtr<engine::Touch>> touches;
    std::vector<engine::Touch*> raw;
    for (auto& [source, touch] : _touches) {
        touches.push_back(touch);
        raw.push_back(touch.get());
    }
    // Emptied before the dispatch for the same reason as in up; the local vector keeps the raw
    // pointers valid meanwhile.
    _touches.clear();
    if (!raw.empty()) engine::Director::getInstance()->getTouchDispatcher()->touchesCancelled(raw);
}

} // namespace platform
