/*
 * Runs the game inside the page: frame() steps the director, reports a changed scene and hands the
 * frame buffer to the page. The surface size is what the game draws for, the output size what the
 * canvas has; letterbox() maps between the two for pointers as well as for the picture, so a touch
 * lands where the player sees it. start() has to come before frames, because it stores the
 * surfaceCreated hook that startOver() calls again.
 */
#include "platform/web/WebApp.h"

#include "platform/web/WebAudioBackend.h"
#include "platform/web/WebPage.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>

namespace platform {

namespace {

// Asked for at each use instead of being kept, so no pointer is carried across the reset in
// startOver().
engine::Director* director() {
    return engine::Director::getInstance();
}

} // namespace

void WebApp::start(int surfaceWidth, int surfaceHeight, const Hooks& hooks) {
    _hooks = hooks;
    _surfaceWidth = _outputWidth = float(surfaceWidth);
    _surfaceHeight = _outputHeight = float(surfaceHeight);
    // The backend is in place before the hook runs, so sound requested while the game sets itself
    // up already has somewhere to go.
    engine::AudioEngine::getInstance().setBackend(std::make_unique<WebAudioBackend>());
    _hooks.surfaceCreated(surfaceWidth, surfaceHeight);
    engine::log("page: surface %dx%d", surfaceWidth, surfaceHeight);
}

void WebApp::frame(double dt) {
    if (!_visible || !director()->isAnimating()) return;
    director()->mainLoop(dt);
    if (director()->isEnded()) startOver();
    reportScene();
    present();
}

// A browser has nothing to quit to: the page leaves by its history where it came from somewhere, and the
// game starts again on the title meanwhile, so the page never stops drawing.
void WebApp::startOver() {
    engine::log("page: the game asked to quit; it starts again on the title");
    _touches.cancelAll();
    engine::AudioEngine::getInstance().stopBackgroundMusic();
    engine::AudioEngine::getInstance().stopAllEffects();
    engine::Director::reset();
    // The surface keeps its first size and the output its latest, so the letterbox stays as it was
    // across the restart.
    _hooks.surfaceCreated(int(_surfaceWidth), int(_surfaceHeight));
    mv_leave();
}

void WebApp::resize(int outputWidth, int outputHeight) {
    // An empty canvas leaves no area to letterbox into; the last usable size stays in force.
    if (outputWidth <= 0 || outputHeight <= 0) return;
    _outputWidth = float(outputWidth);
    _outputHeight = float(outputHeight);
    present();
}

void WebApp::pointer(protocol::Pointer kind, int64_t id, float x, float y) {
    engine::Vec2 output(x, y);
    switch (kind) {
    case protocol::Pointer::Down:
        // A press on the bars beside the surface starts no touch. Moves and releases are clamped
        // instead, so a finger that slides onto the bars is followed along the edge and its
        // release still arrives.
        if (auto surface = letterbox().toSurface(output)) _touches.down(id, *surface);
        break;
    case protocol::Pointer::Move:
        _touches.move(id, letterbox().toSurfaceClamped(output));
        break;
    case protocol::Pointer::Up:
        _touches.up(id, letterbox().toSurfaceClamped(output));
        break;
    case protocol::Pointer::Cancel:
        // The browser took the gesture over (a system swipe, a lost pointer): the game lets go of all.
        _touches.cancelAll();
        break;
    }
}

void WebApp::back() {
    director()->getKeypadDispatcher()->dispatchKey(engine::Key::Back);
}

void WebApp::setVisible(bool visible) {
    // A repeated report is dropped, so the hooks run once per real change.
    if (visible == _visible) return;
    _visible = visible;
    if (!visible) {
        _touches.cancelAll();
        engine::log("page: hidden");
        if (_hooks.enterBackground) _hooks.enterBackground();
    } else {
        engine::log("page: shown");
        if (_hooks.enterForeground) _hooks.enterForeground();
    }
}

Letterbox WebApp::letterbox() const {
    return Letterbox(engine::Size(_surfaceWidth, _surfaceHeight), engine::Size(_outputWidth, _outputHeight));
}

void WebApp::present() {
    engine::Texture2D* frame = director()->getFrameBuffer();
    engine::View* view = director()->getView();
    // resize() can lead here before anything has been drawn, so there may be no frame or view yet.
    if (!frame || !view || frame->getPixelsWide() <= 0 || frame->getPixelsHigh() <= 0) return;
    engine::Rect area = letterbox().frameBufferArea(*view, frame->getPixelsWide(), frame->getPixelsHigh(),
                                                    director()->getContentScale());
    engine::PixelRect damage = director()->getFrameDamage();
    mv_present(frame->getPixels(), frame->getPixelsWide(), frame->getPixelsHigh(), frame->getStride(),
               damage.x, damage.y, damage.width, damage.height, area.origin.x, area.origin.y, area.size.width,
               area.size.height);
}

void WebApp::reportScene() {
    // By id: a new scene may be allocated where the old one was.
    engine::Scene* running = director()->getRunningScene();
    std::string id = protocol::sceneId(running);
    int model = protocol::sceneModel(running);
    // Both parts are compared: the same scene with another girl is news to the page as well.
    if (id == _scene && model == _model) return;
    _scene = id;
    _model = model;
    mv_scene_changed(id.c_str(), model);
}

} // namespace platform
