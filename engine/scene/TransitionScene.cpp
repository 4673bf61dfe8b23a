/*
 * Keeps two scenes on the stage while a subclass's startAnimation() runs, then hands over to the
 * incoming one. init() picks the scenes, onEnter() turns touch dispatch off and starts the
 * animation, and the animation has to end by calling finish(), which asks the director to replace
 * this transition. onExit() turns touches on again and tells a completed run from an interrupted
 * one by _finished.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

namespace {

void resetPlacement(Node* scene) {
    scene->setPosition(Vec2(0, 0));
    scene->setScale(1);
    scene->setRotation(0);
    scene->setVisible(true);
}

} // namespace

bool TransitionScene::init(float duration, Scene* incoming) {
    if (!Scene::init() || !incoming) return false;
    _duration = duration;
    _inScene = incoming;
    _outScene = Director::getInstance()->getRunningScene();
    // With nothing running, an empty scene takes the outgoing role, so later calls through
    // _outScene need no null check.
    if (!_outScene) {
        Scene* empty = Scene::create();
        if (!empty) return false;
        _outScene = empty;
    }
    return _inScene.get() != _outScene.get();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    _outScene->onExitTransitionDidStart();
    // Entered before the animation starts, so that actions added to it there are not paused.
    _inScene->onEnter();
    startAnimation();
}

void TransitionScene::finish() {
    Director* director = Director::getInstance();
    // Replaced while running (by a scene or another transition): whoever replaced it takes over.
    if (director->getRunningScene() != this) return;
    // Set ahead of replaceScene(), because onExit() decides by it.
    _finished = true;
    resetPlacement(_inScene.get());
    resetPlacement(_outScene.get());
    _cleanupOutScene = director->isSendCleanupToScene();
    director->replaceScene(_inScene.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    _outScene->onExit();
    if (_finished) {
        _inScene->onEnterTransitionDidFinish();
        return;
    }
    // Interrupted before its end: the incoming scene never takes the stage, so both scenes leave it.
    _cleanupOutScene = true;
    if (_inScene->isRunning()) _inScene->onExit();
    _inScene->cleanup();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_cleanupOutScene) _outScene->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene::visit(renderer, parentToWorld);
    Scene* first = isInSceneOnTop() ? _outScene.get() : _inScene.get();
    Scene* second = isInSceneOnTop() ? _inScene.get() : _outScene.get();
    // Neither scene is added as a child, so both are drawn here, the top one last.
    first->visit(renderer, parentToWorld);
    second->visit(renderer, parentToWorld);
}

} // namespace engine
