// The director: scene stack, frame loop and the frame buffer the running scene is composed into.
#include "engine/base/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/base/WorkQueue.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace engine {

namespace {

// The scene that left freed its nodes and small pictures in the middle of the heap, where glibc keeps their
// pages for good; a trim (well under a millisecond) hands them back.
void returnFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Objects released by a drain may autorelease others; a few rounds empty the pool for good.
constexpr int kMaxDrainRounds = 16;
constexpr double kTimeEpsilon = 1e-5;
// Pixels of pictures no scene shows that stay decoded: a few buttons for a quick way back, never a backdrop
// (every byte held here is held through the rest of the session).
constexpr size_t kUnusedTextureBytes = size_t(256) << 10;
// Pictures a scene stops showing while it runs (a bar's pages, clothes taken off) go at least this often.
constexpr double kUnusedTextureSweepSeconds = 1;
} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive static destruction may still reach the scheduler.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _touchDispatcher(std::make_unique<TouchDispatcher>()),
      _keypadDispatcher(std::make_unique<KeypadDispatcher>()) {
    _scheduler->setActionManager(_actionManager.get());
}

Director::~Director() = default;

void Director::reset() {
    Director* d = getInstance();
    d->purge();
    TextureCache::getInstance().removeAllTextures();
    NotificationCenter::getInstance().removeAll();
    AudioEngine::getInstance().reset();
    UserDefault::reset();
    AutoreleasePool& pool = AutoreleasePool::getInstance();
    for (int i = 0; i < kMaxDrainRounds && pool.size() > 0; ++i) pool.drain();
    d->_scheduler->unscheduleAll();
    d->_scheduler->setTimeScale(1);
    d->_actionManager->removeAllActions();
    d->_renderer.reset();
    d->_frameBuffer.reset();
    d->_frameDamage = {};
    d->_fullRedraw = true;
    d->setDamageCheck(false);
    d->_damageMismatches = 0;
    d->_view = View();
    d->_viewSet = false;
    d->_sendCleanupToScene = false;
    d->_ended = false;
    d->_animating = true;
    d->_composing = true;
    d->_interval = 1.0 / 60;
    d->_contentScale = 1;
    d->_contentScaleFromView = false;
    d->_totalTime = 0;
    d->_nextTextureSweep = 0;
    d->_touchDispatcher->setDispatchEvents(true);
    d->_touchDispatcher->forgetFingers();
    d->_touchDispatcher->setRefusingNewTouches(false);
    d->_frames = 0;
}

void Director::setView(View* view) {
    if (view && view != &_view) _view = *view;
    _viewSet = true;
}

Size Director::getWinSize() const {
    return _view.getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return _view.getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    return _view.getVisibleOrigin();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene without a scene");
        return;
    }
    if (!_scenes.empty()) {
        log("Director: runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    _ended = false;
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene without a scene");
        return;
    }
    if (_scenes.empty()) {
        pushScene(scene);
        return;
    }
    _sendCleanupToScene = true;
    _scenes.back() = scene;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director: pushScene without a scene");
        return;
    }
    _sendCleanupToScene = false;
    _scenes.emplace_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenes.empty()) {
        log("Director: popScene with no scene");
        return;
    }
    _scenes.pop_back();
    if (_scenes.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _scenes.back();
}

void Director::end() {
    _ended = true;
    _purgePending = true;
}

void Director::purge() {
    _purgePending = false;
    // A photo being written when the game ends is finished, and told, while the scene still runs.
    WorkQueue::getInstance().finishAll();
    RefPtr<Scene> running = std::move(_runningScene);
    _runningScene = nullptr;
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
    }
    // Covered scenes have left the stage already; they still hold actions and timers.
    for (const RefPtr<Scene>& scene : _scenes) {
        if (scene.get() != running.get()) scene->cleanup();
    }
    if (running) running->cleanup();
    _nextScene = nullptr;
    _scenes.clear();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _touchDispatcher->removeAllDelegates();
    _keypadDispatcher->removeAllDelegates();
    _animating = false;
    _ended = true;
}

void Director::setNextScene() {
    // A push and a pop (or a replace by itself) within one frame leave the running scene as it is.
    if (_nextScene.get() == _runningScene.get()) {
        _nextScene = nullptr;
        return;
    }
    RefPtr<Scene> previous = _runningScene;
    bool nextIsTransition = _nextScene->isTransition();
    // No touch outlives the scene it began in, and what continues the gesture that switched (a finger still
    // down, the second tap of a double tap) does not land on the new scene.
    _touchDispatcher->switchScenes();
    if (previous && !nextIsTransition) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (_sendCleanupToScene) previous->cleanup();
    }
    _runningScene = std::move(_nextScene);
    _nextScene = nullptr;
    // A transition's incoming scene is already on stage when the transition hands over; any other scene
    // (also one that replaces a transition still running) enters now.
    if (!_runningScene->isRunning()) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(double dt) {
    if (_purgePending) {
        purge();
        return;
    }
    if (!_animating) return;
    _totalTime += dt;
    _touchDispatcher->setTime(_totalTime);
    WorkQueue::getInstance().deliverFinished();
    _scheduler->update(static_cast<float>(dt));
    bool sceneChanged = _nextScene != nullptr && nextScenePicturesReady();
    if (sceneChanged) {
        setNextScene();
        releaseCoveredPictures();
    }
    // While a switch waits for its pictures the scene going away takes no new touches.
    _touchDispatcher->setRefusingNewTouches(_pictureWaitStart >= 0);
    // Timers and actions may have hidden or disabled a widget that holds a touch.
    _touchDispatcher->cancelUnreachableTouches();
    if (_composing) drawScene();
    AutoreleasePool::getInstance().drain();
    // The scene that left is gone with the drain; its pictures go too, but for a few small recent ones.
    if (sceneChanged || _totalTime + kTimeEpsilon >= _nextTextureSweep) {
        TextureCache::getInstance().removeUnusedTextures(kUnusedTextureBytes);
        _nextTextureSweep = _totalTime + kUnusedTextureSweepSeconds;
    }
    if (sceneChanged) returnFreedHeap();
    ++_frames;
}

namespace {

void collectTextures(const Node* node, std::set<Texture2D*>& out) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(node); sprite && sprite->getTexture())
        out.insert(sprite->getTexture());
    for (const Node* child : node->getChildren()) collectTextures(child, out);
}

// The pictures a scene draws once it is on: those of visible nodes, and for a transition those of the scene
// coming in, which is none of its children.
void collectShownTextures(const Node* node, std::set<Texture2D*>& out) {
    if (!node->isVisible()) return;
    if (const auto* sprite = dynamic_cast<const Sprite*>(node); sprite && sprite->getTexture())
        out.insert(sprite->getTexture());
    if (const auto* transition = dynamic_cast<const TransitionScene*>(node))
        if (const Scene* incoming = transition->getInScene()) collectShownTextures(incoming, out);
    for (const Node* child : node->getChildren()) collectShownTextures(child, out);
}

} // namespace

bool Director::nextScenePicturesReady() {
    std::set<Texture2D*> pictures;
    collectShownTextures(_nextScene.get(), pictures);
    for (Texture2D* texture : pictures) texture->loadAhead();
    // Run inline, the work queue has decoded them all by now.
    const bool ready =
        std::all_of(pictures.begin(), pictures.end(), [](const Texture2D* t) { return t->isLoaded(); });
    if (ready || (_pictureWaitStart >= 0 && _totalTime - _pictureWaitStart >= kPictureWaitSeconds)) {
        _pictureWaitStart = -1;
        return true;
    }
    if (_pictureWaitStart < 0) _pictureWaitStart = _totalTime;
    return false;
}

// A pushed scene may stay covered for long (the share scene over the dress scene): the pictures only the
// covered scenes show give back their pixels, decoded again from their files when next drawn. A transition
// draws both of its scenes, so nothing goes while one runs.
void Director::releaseCoveredPictures() {
    if (!_runningScene || _runningScene->isTransition() || _scenes.size() < 2) return;
    std::set<Texture2D*> covered;
    for (const RefPtr<Scene>& scene : _scenes)
        if (scene.get() != _runningScene.get()) collectTextures(scene.get(), covered);
    const auto [count, freed] = unloadUnshown(covered);
    if (count > 0)
        log("Director: %d pictures of covered scenes let go (%.1f MiB) until they show again", count,
            double(freed) / (1024 * 1024));
}

size_t Director::releasePicturesOf(const Node* offStage) {
    if (!offStage) return 0;
    std::set<Texture2D*> pictures;
    collectTextures(offStage, pictures);
    return unloadUnshown(pictures).second;
}

std::pair<int, size_t> Director::unloadUnshown(const std::set<Texture2D*>& pictures) const {
    std::set<Texture2D*> shown;
    if (_runningScene) collectTextures(_runningScene.get(), shown);
    size_t freed = 0;
    int count = 0;
    for (Texture2D* texture : pictures) {
        if (shown.count(texture)) continue;
        const size_t bytes = texture->unload();
        freed += bytes;
        count += bytes > 0;
    }
    return {count, freed};
}

Size Director::getFramePixelSize() const {
    // Rounded: a visible size computed as 719.99994 is a 720 pixel frame.
    const Size visible = getVisibleSize();
    return Size(std::round(visible.width), std::round(visible.height));
}

void Director::setContentScale(float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        log("Director: content scale %g refused; it stays %g", double(pixelsPerUnit), double(_contentScale));
        return;
    }
    if (pixelsPerUnit == _contentScale) return;
    _contentScale = pixelsPerUnit;
    // The next frame makes a frame buffer of the new size and composes it whole.
    _renderer.reset();
    _frameBuffer.reset();
    _checkRenderer.reset();
    _checkBuffer.reset();
}

float Director::getContentScale() const {
    const float fromView = _view.getScaleX();
    return _contentScaleFromView && fromView > 0 && std::isfinite(fromView) ? fromView : _contentScale;
}

void Director::ensureFrameBuffer() {
    const Size visible = getVisibleSize();
    const float scale = getContentScale();
    const int width = static_cast<int>(std::round(visible.width * scale));
    const int height = static_cast<int>(std::round(visible.height * scale));
    if (_frameBuffer && _frameBuffer->getPixelsWide() == width && _frameBuffer->getPixelsHigh() == height &&
        _renderer->getContentScale() == scale)
        return;
    _renderer.reset();
    _frameBuffer.reset();
    _fullRedraw = true;
    if (width <= 0 || height <= 0) return;
    RefPtr<Texture2D> texture = adopt(new Texture2D());
    if (texture->initWithSize(width, height)) {
        _frameBuffer = texture;
        _renderer = std::make_unique<Renderer>(texture.get());
        _renderer->setContentScale(scale);
    } else {
        log("Director: cannot create a %dx%d frame buffer", width, height);
    }
}

void Director::drawScene() {
    ensureFrameBuffer();
    _frameDamage = {};
    if (!_renderer) return;
    _renderer->beginFrame();
    _renderer->clear(Color4B{0, 0, 0, 255});
    if (_runningScene) {
        Renderer::pushCurrent(_renderer.get());
        _runningScene->visit(*_renderer, AffineTransform::identity());
        Renderer::popCurrent();
    }
    _frameDamage = _renderer->endFrame(_fullRedraw);
    _fullRedraw = false;
    if (_damageCheck) checkDamage();
}

void Director::setDamageCheck(bool on) {
    _damageCheck = on;
    if (!on) {
        _checkRenderer.reset();
        _checkBuffer.reset();
    }
}

void Director::checkDamage() {
    int width = _frameBuffer->getPixelsWide(), height = _frameBuffer->getPixelsHigh();
    if (!_checkBuffer || !_checkRenderer || _checkBuffer->getPixelsWide() != width ||
        _checkBuffer->getPixelsHigh() != height ||
        _checkRenderer->getContentScale() != _renderer->getContentScale()) {
        _checkRenderer.reset();
        _checkBuffer = adopt(new Texture2D());
        if (!_checkBuffer->initWithSize(width, height)) return;
        _checkRenderer = std::make_unique<Renderer>(_checkBuffer.get());
        _checkRenderer->setContentScale(_renderer->getContentScale());
    }
    _checkRenderer->clear(Color4B{0, 0, 0, 255});
    if (_runningScene) {
        Renderer::pushCurrent(_checkRenderer.get());
        _runningScene->visit(*_checkRenderer, AffineTransform::identity());
        Renderer::popCurrent();
    }
    const uint32_t* got = reinterpret_cast<const uint32_t*>(std::as_const(*_frameBuffer).getPixels());
    const uint32_t* want = reinterpret_cast<const uint32_t*>(std::as_const(*_checkBuffer).getPixels());
    for (int i = 0; i < width * height; ++i) {
        if (got[i] == want[i]) continue;
        ++_damageMismatches;
        log("Director: frame %u composed in part differs from the whole frame at (%d, %d): %08x, wanted %08x "
            "(damage %d,%d %dx%d)",
            _frames, i % width, i / width, got[i], want[i], _frameDamage.x, _frameDamage.y,
            _frameDamage.width, _frameDamage.height);
        return;
    }
}

} // namespace engine
