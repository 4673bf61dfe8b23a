/*
 * Hooks one object into the director's touch and keypad dispatchers, which then call it back on
 * input; the callbacks only write log lines, until uninstall takes the object off both.
 */
#include "src/InputTracer.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

namespace {
// The id tells fingers apart when the lines of several touches interleave.
void trace(const char* phase, const engine::Touch* touch) {
    engine::Vec2 p = touch->getLocation();
    engine::log("touch %s %d %.1f %.1f", phase, touch->getID(), p.x, p.y);
}
} // namespace

void InputTracer::install() {
    engine::Director* director = engine::Director::getInstance();
    director->getTouchDispatcher()->addTargetedDelegate(this, kPriority, false);
    director->getKeypadDispatcher()->addDelegate(this);
}

void InputTracer::uninstall() {
    engine::Director* director = engine::Director::getInstance();
    director->getTouchDispatcher()->removeDelegate(this);
    director->getKeypadDispatcher()->removeDelegate(this);
}

bool InputTracer::touchBegan(engine::Touch* touch) {
    trace("began", touch);
    // Claiming the touch is what brings its moved, ended and cancelled calls here; false would
    // leave only "began" lines.
    return true;
}

void InputTracer::touchMoved(engine::Touch* touch) {
    trace("moved", touch);
}

void InputTracer::touchEnded(engine::Touch* touch) {
    trace("ended", touch);
}

void InputTracer::touchCancelled(engine::Touch* touch) {
    trace("cancelled", touch);
}

void InputTracer::keyBackClicked() {
    engine::log("key back");
}

void InputTracer::keyMenuClicked() {
    engine::log("key menu");
}
