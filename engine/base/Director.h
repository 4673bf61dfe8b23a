// Runs scenes. Frame order in mainLoop(dt): scheduler (timers, then actions), scene switch, cancel of the
// touches held by widgets that became unreachable, visit and compose into the frame buffer, drain the
// autorelease pool. Input is delivered by the platform layer before it.
// Transitions: at a switch to a scene whose isTransition() is true, the outgoing scene gets no onExit (nor
// cleanup); the transition exits it when it ends. At a switch away from a transition, the incoming scene
// gets no onEnter: the transition entered it already.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/base/View.h"

#include <cstddef>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class Texture2D;
class TouchDispatcher;

class Director {
public:
    // The longest a scene switch waits for the next scene's pictures to be decoded on the work queue; then
    // it goes ahead and what is missing is decoded as it is drawn.
    static constexpr double kPictureWaitSeconds = 0.5;

    static Director* getInstance();
    // Ends every scene, clears dispatchers, timers, actions, caches, observers, the audio record, the
    // settings held in memory and the pool: a fresh engine for tests.
    static void reset();

    View* getView() { return &_view; }
    bool hasView() const { return _viewSet; }
    void setView(View* view);

    // Design resolution size (the frame size until one is set); one unit per pixel of the frame buffer.
    Size getWinSize() const;
    Size getWinSizeInPixels() const { return getWinSize(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Scene* scene);
    // The old scene leaves the stage and is cleaned up at the next frame's switch.
    void replaceScene(Scene* scene);
    // The covered scene leaves the stage without clean-up and stays alive.
    void pushScene(Scene* scene);
    // The covered scene enters the stage again.
    void popScene();
    // Ends every scene at the start of the next frame and stops the animation; isEnded() is true at once.
    void end();
    bool isEnded() const { return _ended; }
    Scene* getRunningScene() const { return _runningScene.get(); }
    size_t getSceneStackSize() const { return _scenes.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    void setAnimationInterval(double seconds) { _interval = seconds; }
    double getAnimationInterval() const { return _interval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // One frame. Does nothing while the animation is stopped.
    void mainLoop(double dt);
    // Whether mainLoop composes the frame (on by default). Long random runs skip most compositions: the game
    // reacts to time and input, not to the picture, and composing costs most of a frame.
    void setComposing(bool on) { _composing = on; }
    bool isComposing() const { return _composing; }
    double getTotalTime() const { return _totalTime; }
    unsigned getTotalFrames() const { return _frames; }

    Scheduler* getScheduler() { return _scheduler.get(); }
    ActionManager* getActionManager() { return _actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() { return _touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() { return _keypadDispatcher.get(); }

    // The visible size rounded to whole pixels: the size of a picture of the screen at one pixel per design
    // unit (a photo, a snapshot), and of the frame buffer at content scale 1.
    Size getFramePixelSize() const;
    // Frame buffer pixels per design unit: 1 unless the backend draws at its surface's own pixels (the
    // window's drawable size, the browser's device pixels). Positions, sizes and touches stay in design
    // units.
    void setContentScale(float pixelsPerUnit);
    // The content scale follows the view's pixels per design unit instead, from the moment a design
    // resolution is set: a backend that draws at its surface's pixels turns this on before the game starts,
    // so the first scene's pictures already come from the set of that density.
    void setContentScaleFromView(bool on) { _contentScaleFromView = on; }
    float getContentScale() const;
    // The composed frame: premultiplied RGBA8 of the visible size times the content scale, rounded, rows top
    // down.
    Texture2D* getFrameBuffer() const { return _frameBuffer.get(); }
    // Composes the running scene into the frame buffer now (mainLoop does this every frame). Only the pixels
    // whose draws differ from the last composed frame are composed again.
    void drawScene();
    // What the last drawScene() changed in the frame buffer: a backend presents this rectangle (frame buffer
    // pixels, rows top down) and nothing at all when it is empty. The first frame, and the first after the
    // frame buffer is made again or setFullRedraw(), changes all of it.
    PixelRect getFrameDamage() const { return _frameDamage; }
    // The next frame composes and reports every pixel (a backend lost what it showed).
    void setFullRedraw() { _fullRedraw = true; }
    // Checking: after every frame, compose the whole frame again apart and compare; each frame whose pixels
    // differ logs one line and counts.
    void setDamageCheck(bool on);
    unsigned getDamageMismatches() const { return _damageMismatches; }
    // A part taken off the stage that may come back (a closed picker): the pictures it shows and the running
    // scene does not give back their pixels, decoded again from their files when next drawn. The bytes
    // freed.
    size_t releasePicturesOf(const Node* offStage);

private:
    Director();
    ~Director();
    void setNextScene();
    // Whether the pictures the next scene shows are decoded; those that are not are decoded ahead on the
    // work queue meanwhile. A switch waits for them, up to kPictureWaitSeconds.
    bool nextScenePicturesReady();
    void releaseCoveredPictures();
    // Unloads those of `pictures` the running scene does not show: how many, and the bytes freed.
    std::pair<int, size_t> unloadUnshown(const std::set<Texture2D*>& pictures) const;
    void purge();
    void ensureFrameBuffer();

    View _view;
    bool _viewSet = false;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    std::vector<RefPtr<Scene>> _scenes;
    bool _sendCleanupToScene = false;
    bool _ended = false;
    bool _purgePending = false;
    bool _animating = true;
    bool _composing = true;
    double _interval = 1.0 / 60;
    float _contentScale = 1;
    bool _contentScaleFromView = false;
    double _totalTime = 0;
    double _nextTextureSweep = 0;
    // When the pending switch began waiting for its pictures; negative while none waits.
    double _pictureWaitStart = -1;
    unsigned _frames = 0;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeypadDispatcher> _keypadDispatcher;
    void checkDamage();

    RefPtr<Texture2D> _frameBuffer;
    std::unique_ptr<Renderer> _renderer;
    PixelRect _frameDamage;
    bool _fullRedraw = true;
    bool _damageCheck = false;
    unsigned _damageMismatches = 0;
    RefPtr<Texture2D> _checkBuffer;
    std::unique_ptr<Renderer> _checkRenderer;
};

} // namespace engine
