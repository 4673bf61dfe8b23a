#include "Classes/GameDelegate.h"

#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/KSVisibleRect.h"
#include "Classes/KeypadDispatchCenter.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/MenuItem.h"
#include "jni/utils/AlumnAdapter.h"
#include "jni/utils/STSystemFunction.h"

#include <chrono>

void GameDelegate::onStart() {
    engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(KeypadDispatchCenter::getInstance());
    removeStaleTemporaries();
    // A faded button answers a tap with the falling note the hanger gives when it cannot keep a look.
    engine::MenuItem::setRefusalHook([](engine::MenuItem*) {
        SoundUtil::getInstance()->playSound("Sounds/button_previous.mp3", false);
    });
    soundOn = engine::UserDefault::getInstance().getBoolForKey("sound", true);
    DataManager::sharedDataManager()->setDBFile(DataManager::kContentDatabase);
    nameWherePhotosGo();
    setupVisibleArea();
    loadCategories();
    runFirstScene();
    STSystemFunction().showNewsBlast();
}

// A write cut short by a crash or a kill leaves its temporary file; an hour is far longer than any write.
void GameDelegate::removeStaleTemporaries() {
    constexpr std::chrono::hours kStale{1};
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    files.removeStaleTemporaries(files.getWritablePath(), kStale);
    files.removeStaleTemporaries(AlumnAdapter::albumFolder(), kStale);
}

namespace {

// The language table's words for `key`, "" where it has none (it gives a text it lacks as its key).
std::string wordsInTheTable(const std::string& key) {
    std::string text = DataManager::sharedDataManager()->getLanguage(key, Util::getLanguageType());
    return text == key ? "" : text;
}

} // namespace

// The desktop and the browser say where a saved photo went, and that one was not saved, in the game's
// language (in English when the language table cannot be read); Android keeps the bridge's own words.
void GameDelegate::nameWherePhotosGo() {
    STSystemFunction platform;
    const std::string key = platform.savedPhotoTextKey();
    if (key.empty()) {
        AlumnAdapter::setSavedText("");
        AlumnAdapter::setFailedText("");
        return;
    }
    const std::string saved = wordsInTheTable(key);
    AlumnAdapter::setSavedText(saved.empty() ? platform.savedPhotoTextInEnglish() : saved);
    // None: the bridge's English words.
    AlumnAdapter::setFailedText(wordsInTheTable("photo_not_saved"));
}

// The real design size has the surface's aspect ratio, so the no-border policy shows all of it uncropped.
void GameDelegate::setupVisibleArea() {
    // Replaces the ShowAll resolution set during launching. A 1080 x 1920 surface with a 640 x 960
    // design fits by width at 1.6875, so the real design size becomes 640 x 1137.8.
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    director->setView(view);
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
    // Effects are stopped for good, while the music is only paused so that it can be resumed on
    // return.
    engine::AudioEngine::getInstance().stopAllEffects();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameDelegate::applicationWillEnterForeground() {
    LaunchDelegate::applicationWillEnterForeground();
    // The check keeps the music silent on return for a player who has switched the sound off.
    if (SoundUtil::getInstance()->isEnabled()) engine::AudioEngine::getInstance().resumeBackgroundMusic();
}
