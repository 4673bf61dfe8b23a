#include "Classes/GameDelegate.h"

#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/KSVisibleRect.h"
#include "Classes/KeypadDispatchCenter.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/SoundUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/io/UserDefault.h"
#include "jni/utils/STSystemFunction.h"

void GameDelegate::onStart() {
    engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(KeypadDispatchCenter::getInstance());
    soundOn = engine::UserDefault::getInstance().getBoolForKey("sound", true);
    DataManager::sharedDataManager()->setDBFile("Database/data.sqlite");
    setupVisibleArea();
    loadCategories();
    runFirstScene();
    STSystemFunction().showNewsBlast();
}

// The real design size has the surface's aspect ratio, so the no-border policy shows all of it uncropped.
void GameDelegate::setupVisibleArea() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    director->setOpenGLView(view);
    engine::Size design = resourceType == 1 ? engine::Size(1280, 1920) : engine::Size(640, 960);
    KSVisibleRect::setupVisibleRect(view->getFrameSize(), design);
    engine::Size real = KSVisibleRect::getRealDesignSize();
    view->setDesignResolutionSize(real.width, real.height, engine::ResolutionPolicy::NoBorder);
}

// An ID read twice keeps its first entry.
void GameDelegate::loadCategories() {
    for (const Category& category : DataManager::sharedDataManager()->getAllCategory())
        categories.emplace(category.ID, category);
}

void GameDelegate::runFirstScene() {
    engine::Director::getInstance()->runWithScene(HomeScene::scene());
}

void GameDelegate::applicationDidEnterBackground() {
    LaunchDelegate::applicationDidEnterBackground();
    engine::AudioEngine::getInstance().stopAllEffects();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameDelegate::applicationWillEnterForeground() {
    LaunchDelegate::applicationWillEnterForeground();
    if (SoundUtil::getInstance()->isEnabled()) engine::AudioEngine::getInstance().resumeBackgroundMusic();
}
