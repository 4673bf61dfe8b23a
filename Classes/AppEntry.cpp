#include "Classes/AppEntry.h"

#include "Classes/GameDelegate.h"
#include "Classes/HomeScene.h"
#include "Classes/data/DataManager.h"
#include "Classes/data/DatabaseHelper.h"
#include "Classes/utils/Util.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/WorkQueue.h"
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
    // The first start installs the shipped database (a write and two syncs): done here it overlaps the
    // window's opening, and the start then finds the copy in place.
    engine::WorkQueue::getInstance().post(
        [] { DatabaseHelper::sharedDatabaseHelper()->createDatabase(DataManager::kContentDatabase); }, [] {});
}

void onSurfaceCreated(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    if (director->hasView()) {
        restoreRenderingContext();
        return;
    }
    director->getView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // What prepareFirstScene started is done before the game reads it.
    engine::WorkQueue::getInstance().finishAll();
    gameDelegate()->run();
}

void onEnterBackground() {
    gameDelegate()->applicationDidEnterBackground();
}

void onEnterForeground() {
    gameDelegate()->applicationWillEnterForeground();
}

std::string gameText(const std::string& key) {
    std::string words = DataManager::sharedDataManager()->getLanguage(key, Util::getLanguageType());
    Util::replaceStr(words, "\r\n", "\n");
    return words;
}

std::string gameLanguage() {
    return Util::getLanguageType();
}
