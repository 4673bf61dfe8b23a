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
    _inScene->onEnter();
    startAnimation();
}

void TransitionScene::finish() {
    resetPlacement(_inScene.get());
    resetPlacement(_outScene.get());
    _finished = true;
    Director* director = Director::getInstance();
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
    // Replaced or purged half-way: nothing will run the incoming scene, so it leaves the stage as well.
    _inScene->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_cleanupOutScene || !_finished) _outScene->cleanup();
    if (!_finished) _inScene->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene::visit(renderer, parentToWorld);
    Scene* first = isInSceneOnTop() ? _outScene.get() : _inScene.get();
    Scene* second = isInSceneOnTop() ? _inScene.get() : _outScene.get();
    first->visit(renderer, parentToWorld);
    second->visit(renderer, parentToWorld);
}

} // namespace engine
