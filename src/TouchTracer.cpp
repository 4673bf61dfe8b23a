/*
 * Writes one log line per touch phase, with the touch's id and location, from the time install
 * registers the tracer with the touch dispatcher until uninstall removes it.
 */
#include "TouchTracer.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

namespace {
void trace(const char* phase, const engine::Touch* touch) {
    engine::Vec2 p = touch->getLocation();
    engine::log("touch %s %d %.1f %.1f", phase, touch->getID(), p.x, p.y);
}
} // namespace

void TouchTracer::install() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kPriority, false);
}

void TouchTracer::uninstall() {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

bool TouchTracer::touchBegan(engine::Touch* touch) {
    trace("began", touch);
    // A targeted delegate has to claim a touch here to be sent its later phases; returning false
    // would leave moved, ended and cancelled unlogged.
    return true;
}

void TouchTracer::touchMoved(engine::Touch* touch) {
    trace("moved", touch);
}

void TouchTracer::touchEnded(engine::Touch* touch) {
    trace("ended", touch);
}

void TouchTracer::touchCancelled(engine::Touch* touch) {
    trace("cancelled", touch);
}
