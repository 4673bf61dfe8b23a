#include "Classes/AppEntry.h"

#include "Classes/GameDelegate.h"
#include "Classes/HomeScene.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/TextureCache.h"

namespace {

GameDelegate* gameDelegate() {
    static GameDelegate* delegate = new GameDelegate();
    return delegate;
}

// The compositor keeps no device state, so only the textures are renewed.
void restoreRenderingContext() {
    engine::TextureCache::getInstance().reloadAllTextures();
    engine::NotificationCenter::getInstance().postNotification("event_come_to_foreground");
}

} // namespace

void prepareFirstScene() {
    HomeScene::prefetchPictures();
}

void onSurfaceCreated(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    if (director->hasView()) {
        restoreRenderingContext();
        return;
    }
    director->getView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    gameDelegate()->run();
}

void onEnterBackground() {
    gameDelegate()->applicationDidEnterBackground();
}

void onEnterForeground() {
    gameDelegate()->applicationWillEnterForeground();
}
