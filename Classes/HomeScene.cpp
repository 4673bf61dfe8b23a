/*
 * Builds the title screen and turns its taps and the Back key into scene changes, sound switching
 * or quitting. scene() sets up the base scene first, then the backdrop and catalogue, then the
 * buttons. Play, sound and album are tagged with a Command and share controlMenuCallback, which
 * locks the menu for half a second per tap. Back opens the quit dialog, whose answer returns
 * through onNegativeClick or onPositiveClick; _quitDialogOpen tells the next Back whether to open
 * or dismiss it.
 */
#include "Classes/HomeScene.h"

#include "Classes/AlbumScene.h"
#include "Classes/ContentLayer.h"
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Global.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/SelectScene.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/STFileUtility.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "jni/utils/STSystemFunction.h"

namespace {

constexpr const char* kBackdrop = "home/bg_play.jpg";
constexpr const char* kPlayPicture = "home/btn_play.png";
constexpr const char* kMorePicture = "home/home_btn_more.png";

const char* soundPicture(bool on) {
    return on ? "home/home_btn_sound_on.png" : "home/home_btn_sound_off.png";
}

} // namespace

void HomeScene::prefetchPictures() {
    std::vector<std::string> paths;
    // Both sound pictures are listed, since a tap on the switch can call for the one not shown at
    // first.
    for (const char* name : {kBackdrop, kPlayPicture, soundPicture(true), soundPicture(false), kMorePicture})
        paths.push_back(Util::getUIFilePath(name));
    engine::TextureCache::getInstance().prefetch(paths);
}

HomeScene* HomeScene::scene() {
    auto home = engine::adopt(new HomeScene());
    if (!home->initScene()) {
        engine::log("HomeScene::scene: the scene could not be set up");
        return nullptr;
    }
    home->initHome();
    home->initMenuLayer();
    return engine::autoreleased(home);
}

HomeScene* HomeScene::scene(int) {
    return scene();
}

void HomeScene::initHome() {
    // An existing folder is fine; a failure shows later, when a photo is saved.
    STFileUtility::createDirectory(STFileUtility::getStoragePath() + "/mirthvale");
    _quitDialogOpen = false;
    addCentredBackdrop(kBackdrop);
    loadCatalogue();
}

// Runs each time the title is built. emplace leaves an ID that is already in the map alone, so if
// the launch has loaded category 3, reading 3 again here changes nothing.
void HomeScene::loadCatalogue() {
    DataManager* data = DataManager::sharedDataManager();
    data->setDBFile(DataManager::kContentDatabase);
    for (const Category& category : data->getAllCategory()) categories.emplace(category.ID, category);
}

engine::MenuItemImage* HomeScene::makeButton(const std::string& picture, Command command,
                                             const engine::Vec2& anchor, const engine::Vec2& designPosition) {
    auto* item = engine::MenuItemImage::create(buttonPicture(picture), getGray(picture, 1));
    // The number itself is stored as the pointer, kPlay as the value 6, so nothing is allocated
    // and the pointer must not be dereferenced.
    item->setUserData(reinterpret_cast<void*>(command));
    item->setAnchorPoint(anchor);
    item->setPosition(scaledToScreen(designPosition.x, designPosition.y));
    return item;
}

void HomeScene::initMenuLayer() {
    engine::MenuItemImage* play = makeButton(kPlayPicture, kPlay, engine::Vec2(0.5f, 0.5f),
                                             engine::Vec2(design_size.width * 0.5f, 450));
    play->setCallback([this](engine::Ref* sender) { controlMenuCallback(sender); });
    // Grows to 1.1 in one second and shrinks to 0.9 in the next, without end. The scales are
    // absolute, so the size does not drift; the centre anchor makes the button pulse in place.
    play->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(1, 1.1f), engine::ScaleTo::create(1, 0.9f)})));

    // The first picture follows SoundUtil's own state; after a tap showSoundState goes by soundOn
    // instead.
    const bool on = SoundUtil::getInstance()->isEnabled();
    engine::MenuItemImage* sound =
        makeButton(soundPicture(on), kSound, engine::Vec2(0, 0), engine::Vec2(10, 30));
    sound->setCallback([this](engine::Ref* sender) { controlMenuCallback(sender); });

    // Anchored at its lower-left corner: in a design area 640 wide its left edge is at 640 - 147 =
    // 493. Its callback bypasses controlMenuCallback, so that method's lock and click sound do not
    // apply to it.
    engine::MenuItemImage* more =
        makeButton(kMorePicture, kMore, engine::Vec2(0, 0), engine::Vec2(design_size.width - 147, 30));
    more->setCallback([this](engine::Ref*) { requestMoregame(); });

    // Between the sound and the more-games buttons, clear of the flowers' busiest part.
    engine::MenuItemImage* album = makeButton("home/btn_album.png", kAlbum, engine::Vec2(0.5f, 0),
                                              engine::Vec2(design_size.width * 0.5f, 30));
    album->setCallback([this](engine::Ref* sender) { controlMenuCallback(sender); });

    _menu = engine::Menu::create({play, sound, more, album});
    // With the menu at the origin, the buttons' positions stay exactly what scaledToScreen
    // returned.
    _menu->setPosition(0, 0);
    addChildToUILayer(_menu);
}

void HomeScene::onEnter() {
    MyScene::onEnter();
    // Started on entering rather than in scene(), so merely building the title does not change the
    // music.
    SoundUtil::getInstance()->playBackgroundMusic("Sounds/menu.mp3");
}

// Goes by soundOn, so the caller must update that first. Both images are replaced, or a press
// would still show the old state.
void HomeScene::showSoundState(engine::MenuItemImage* item) {
    const char* picture = soundPicture(soundOn);
    item->setNormalImage(buttonPicture(picture));
    item->setSelectedImage(getGray(picture, 1));
}

// Locks the whole menu before acting, so a quick second tap cannot start another scene change. An
// unknown command does nothing but still gets the common sound and the timed unlock.
void HomeScene::controlMenuCallback(engine::Ref* item) {
    _menu->setEnabled(false);
    const char* sound = "button_common1.mp3";
    switch (commandOf(item)) {
    case kSound:
        soundOn = SoundUtil::getInstance()->changeMusic();
        if (auto* image = dynamic_cast<engine::MenuItemImage*>(item)) showSoundState(image);
        break;
    case kPlay:
        sound = "button_play.mp3";
        // When the next scene cannot be built the title simply stays, and the unlock below lets
        // the player try again.
        if (SelectScene* select = SelectScene::scene()) engine::Director::getInstance()->replaceScene(select);
        break;
    case kAlbum:
        if (AlbumScene* album = AlbumScene::scene()) engine::Director::getInstance()->replaceScene(album);
        break;
    default:
        break;
    }
    playSound(sound, false);
    // Needed on every branch: after a sound tap or a failed scene change this scene stays and must
    // get its menu back.
    _contentLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { unLockMenu(); })}));
}

void HomeScene::requestMoregame() {
    showMoreGame();
}

void HomeScene::unLockMenu() {
    _menu->setEnabled(true);
}

void HomeScene::onKeyBack() {
    // A second Back takes the question back.
    if (_quitDialogOpen) {
        // The flag is not cleared here, because dismiss() reports through onNegativeClick, which
        // does it. It also stays true while a tapped dialog shrinks, so a Back in that moment
        // dismisses that dialog and does not open a second one.
        if (auto* open = dynamic_cast<Dialog*>(getChildByTag(_dialogTag))) open->dismiss();
        return;
    }
    const engine::Size size = resourceType == 1 ? engine::Size(1200, 660) : engine::Size(600, 330);
    // Type 2 gives two buttons, as does any type but 1. The user data 1 comes back in the click
    // methods, which ignore it here.
    Dialog* dialog = Dialog::create(size, reinterpret_cast<void*>(intptr_t(1)), 2);
    if (!dialog) {
        engine::log("HomeScene::onKeyBack: the quit dialog could not be built");
        return;
    }
    dialog->setCallback(this);
    DataManager* data = DataManager::sharedDataManager();
    const std::string language = Util::getLanguageType();
    dialog->setNegativeBtnText(data->getLanguage("no", language).c_str());
    dialog->setPositiveBtnText(data->getLanguage("yes", language).c_str());
    std::string message = data->getLanguage("quit", language);
    // Leaves a plain \n at each line end, so no stray \r reaches the label.
    Util::replaceStr(message, "\r\n", "\n");
    dialog->setContentText(message.c_str());
    addChild(dialog, kQuitDialogZOrder, _dialogTag);
    // Set only once the dialog is in the scene: after a failed build it is still false, and the
    // next Back tries again.
    _quitDialogOpen = true;
}

// Reached from the No button and from a second Back, both times after the dialog has removed
// itself.
void HomeScene::onNegativeClick(void*) {
    _quitDialogOpen = false;
}

void HomeScene::onPositiveClick(void*) {
    STSystemFunction().endSession();
    _quitDialogOpen = false;
    engine::Director::getInstance()->end();
}
