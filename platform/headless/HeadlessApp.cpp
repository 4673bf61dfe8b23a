// Headless backend: the platform side of the engine for tests and scripted runs.
#include "platform/headless/HeadlessApp.h"

#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/base/WorkQueue.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace platform {

using namespace engine;

namespace {
TouchDispatcher* touches() {
    return Director::getInstance()->getTouchDispatcher();
}
} // namespace

HeadlessApp::HeadlessApp(int widthPixels, int heightPixels, std::optional<uint64_t> seed)
    : _width(widthPixels), _height(heightPixels) {
    // The virtual clock starts from a fixed wall time, so runs do not depend on the day they are
    // made.
    Clock::useVirtual(kStartWallSeconds);
    if (seed) Random::seed(*seed);
    // On the virtual clock background work finishes within the frame that asks for it, so plays repeat
    // exactly.
    WorkQueue::getInstance().setInline(true);
}

void HeadlessApp::setFrameSize() {
    Director::getInstance()->getView()->setFrameSize(static_cast<float>(_width), static_cast<float>(_height));
}

void HeadlessApp::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The frame runs at the current virtual time and the clock moves only afterwards, so input
        // sent between steps carries the time of the frame to come.
        timed([this] { Director::getInstance()->mainLoop(_frameSeconds); });
        Clock::advance(_frameSeconds);
        if (!_frameWorkObserver) continue;
        // The sum covers the frame and the input dispatched since the last report, then starts
        // again from zero.
        _frameWorkObserver(_frameWork);
        _frameWork = 0;
    }
}

void HeadlessApp::timed(const std::function<void()>& work) {
    if (!_frameWorkObserver) {
        work();
        return;
    }
    // Measured on the real steady clock, since virtual time stands still while the work runs.
    // Without an observer nothing is measured.
    const auto start = std::chrono::steady_clock::now();
    work();
    _frameWork += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HeadlessApp::advance(double seconds) {
    // Rounded, not cut off: 0.3 / 0.1 is slightly below 3 in floating point and would lose a
    // frame. Time that is not a multiple of the frame length goes to the nearest whole frame.
    step(static_cast<int>(std::lround(seconds / _frameSeconds)));
}

void HeadlessApp::setFrameSeconds(double seconds) {
    // advance divides by this value, so zero must not get in; a NaN fails the comparison as well
    // and keeps the old duration.
    if (seconds > 0)
        _frameSeconds = seconds;
    else
        log("HeadlessApp: frame duration must be positive, keeping %g s", _frameSeconds);
}

// The common check of move, release and cancel: a script's mistake is logged with its phase and
// skipped, not dispatched.
Touch* HeadlessApp::fingerTouch(int finger, const char* phase) {
    auto it = _touches.find(finger);
    if (it == _touches.end()) {
        log("HeadlessApp: %s for finger %d, which is not down; ignored", phase, finger);
        return nullptr;
    }
    return it->second.get();
}

void HeadlessApp::touchDown(int finger, Vec2 world) {
    // A repeated press is dropped and the first touch stays, whereas TouchInput::down ends the old
    // one and starts anew.
    if (_touches.contains(finger)) {
        log("HeadlessApp: finger %d is down already; ignored", finger);
        return;
    }
    Touch* touch = Touch::create(finger, world);
    // Stored before the dispatch, so a handler that comes back into this class finds the finger
    // down.
    _touches[finger] = touch;
    timed([touch] { touches()->touchesBegan({touch}); });
}

void HeadlessApp::touchMove(int finger, Vec2 world) {
    Touch* touch = fingerTouch(finger, "move");
    if (!touch) return;
    touch->setLocation(world);
    timed([touch] { touches()->touchesMoved({touch}); });
}

void HeadlessApp::touchUp(int finger, Vec2 world) {
    Touch* touch = fingerTouch(finger, "release");
    if (!touch) return;
    // The map's reference goes with the erase, so this one keeps the touch alive until the
    // dispatch returns.
    RefPtr<Touch> keep = touch;
    _touches.erase(finger);
    // A release in place skips setLocation, so the touch keeps whatever it recorded at its last
    // real movement.
    if (!(touch->getLocation() == world)) touch->setLocation(world);
    timed([touch] { touches()->touchesEnded({touch}); });
}

void HeadlessApp::touchCancel(int finger) {
    Touch* touch = fingerTouch(finger, "cancel");
    if (!touch) return;
    RefPtr<Touch> keep = touch;
    _touches.erase(finger);
    timed([touch] { touches()->touchesCancelled({touch}); });
}

// Press and release fall between two frames: no step runs in between, and the caller steps to see
// the effect.
void HeadlessApp::tap(Vec2 world, int finger) {
    touchDown(finger, world);
    touchUp(finger, world);
}

void HeadlessApp::drag(Vec2 from, Vec2 to, int moves, int finger) {
    touchDown(finger, from);
    for (int i = 1; i <= moves; ++i) {
        // Four moves from x = 0 to x = 100 go to 25, 50, 75 and 100, with a frame after each. With
        // moves at 0 the loop and its division are skipped, and the finger is just pressed at one
        // end and released at the other.
        touchMove(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        step();
    }
    touchUp(finger, to);
}

void HeadlessApp::key(Key key) {
    timed([key] { Director::getInstance()->getKeypadDispatcher()->dispatchKey(key); });
}

void HeadlessApp::enterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    // Posted after the application's own handler has run, and also when there is no application
    // object. Coming back to the foreground has no matching notification here.
    NotificationCenter::getInstance().postNotification("event_come_to_background");
}

void HeadlessApp::enterForeground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

Texture2D* HeadlessApp::frame() const {
    return Director::getInstance()->getFrameBuffer();
}

bool HeadlessApp::saveFrame(const std::string& path) const {
    Texture2D* texture = frame();
    // There may be no frame buffer to read, so a missing texture is reported as a failed save.
    if (!texture) {
        log("HeadlessApp: no frame to save to %s", path.c_str());
        return false;
    }
    RefPtr<Image> image = Image::create();
    if (!image->initWithRawData(texture->getPixels(), texture->getPixelsWide(), texture->getPixelsHigh(),
                                true))
        return false;
    return image->saveToFile(path);
}

bool HeadlessApp::saveFrame(const std::string& path, float scale) {
    Director* director = Director::getInstance();
    const float own = director->getContentScale();
    // At the current scale the existing frame is written without redrawing.
    if (scale == own) return std::as_const(*this).saveFrame(path);
    director->setContentScale(scale);
    // Redraws the scene at the new scale without going through step, so the virtual clock does not
    // move and a capture does not shift the play.
    director->drawScene();
    const bool saved = std::as_const(*this).saveFrame(path);
    // Restored and drawn again even when saving failed, so that frame() is back at the usual scale
    // for the next caller.
    director->setContentScale(own);
    director->drawScene();
    return saved;
}

} // namespace platform
