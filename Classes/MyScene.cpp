/*
 * Gives the game scenes their shared input handling, controls and placement. Entering the stage
 * registers the scene for touches and the Back key, and leaving it removes both. Tool buttons
 * carry a command number that controlMenuCallback turns into a virtual call and a sound, while the
 * settings menu reports its taps by index to onMenuClick. Derived scenes supply the navigation,
 * since the versions here do nothing.
 */
#include "Classes/MyScene.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Global.h"
#include "Classes/KeypadDispatchCenter.h"
#include "Classes/Layer/ParentalGate.h"
#include "Classes/Layer/ShrinkMenu.h"
#include "Classes/utils/SoundUtil.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "jni/utils/STSystemFunction.h"

namespace {

engine::TouchDispatcher* touchDispatcher() {
    return engine::Director::getInstance()->getTouchDispatcher();
}

} // namespace

bool MyScene::initScene() {
    return ExtensionScene::initScene();
}

void MyScene::menuCallback(engine::Ref*) {}

void MyScene::backToHome() {}

void MyScene::backPreScene() {}

void MyScene::onKeyBack() {
    // The Back key takes the same virtual path as the previous button, so a scene overrides
    // backPreScene once for both, though only the button plays a sound here.
    backPreScene();
}

void MyScene::onEnter() {
    ExtensionScene::onEnter();
    touchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
    KeypadDispatchCenter::getInstance()->addDelegate(this);
}

void MyScene::onExit() {
    ExtensionScene::onExit();
    KeypadDispatchCenter::getInstance()->removeDelegate(this);
    touchDispatcher()->removeDelegate(this);
}

engine::Vec2 MyScene::scaledToScreen(float x, float y) {
    // Each axis scales on its own: with a design width of 768 and a screen width of 1536, x 15
    // becomes 30.
    return engine::Vec2(x * screenSize.width / design_size.width, y * screenSize.height / design_size.height);
}

intptr_t MyScene::commandOf(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    // A null item, one that is not a node and one without user data all give 0, which matches no
    // Command.
    return node ? reinterpret_cast<intptr_t>(node->getUserData()) : 0;
}

engine::Sprite* MyScene::getGray(const std::string& name, int kind) {
    return grayButtonPicture(name, kind);
}

void MyScene::initToolMenu() {
    auto button = [this](const char* picture, Command command, float x) {
        auto* item =
            engine::MenuItemImage::create(buttonPicture(picture), getGray(picture, 1),
                                          [this](engine::Ref* sender) { controlMenuCallback(sender); });
        item->setAnchorPoint(engine::Vec2(1, 1));
        // The number itself is stored in the pointer, so there is nothing to allocate or free, and
        // commandOf must cast it back without following it.
        item->setUserData(reinterpret_cast<void*>(command));
        item->setPosition(scaledToScreen(x, design_size.height - 15));
        return item;
    };
    engine::MenuItem* previous = button("public_btn_prev.png", kPrevious, design_size.width - 140);
    engine::MenuItem* next = button("public_btn_next.png", kNext, design_size.width - 18);
    _toolMenu = engine::Menu::create({previous, next});
    _toolMenu->setPosition(0, 0);
    addChildToUILayer(_toolMenu);

    ShrinkMenu* settings = ShrinkMenu::create(ShrinkMenu::kDown);
    settings->setMenuCallback(this);
    settings->setPadding(resourceType != 0 ? 20 : 10);
    settings->ignoreAnchorPointForPosition(false);
    settings->setAnchorPoint(engine::Vec2(0, 1));
    // The order of these names fixes the indices that onMenuClick switches on: 0 sound, 1 home, 2
    // reset. Change both together, and keep the count equal to the number of names.
    settings->createMenu(3, "set_btn_sound_on", "set_btn_home", "set_btn_reset");
    settings->setPosition(scaledToScreen(15, design_size.height - 10));
    settings->doClose();
    addChildToUILayer(settings);
}

void MyScene::controlMenuCallback(engine::Ref* item) {
    const char* sound = nullptr;
    switch (commandOf(item)) {
    case kMoreGames:
        showMoreGame();
        sound = "button_common1.mp3";
        break;
    case kPrevious:
        backPreScene();
        sound = "button_previous.mp3";
        break;
    case kNext:
        gotoNextScene();
        sound = "button_next.mp3";
        break;
    case kHome:
        backToHome();
        sound = "up.mp3";
        break;
    default:
        // Leaves before playSound, whose std::string parameter must not be built from the null
        // `sound`.
        return;
    }
    playSound(sound, false);
}

void MyScene::onMenuClick(int index, engine::Ref* item) {
    switch (index) {
    case 0: {
        playSound("up.mp3", false);
        soundOn = SoundUtil::getInstance()->changeMusic();
        // Both pictures change together, so the pressed look matches the new state. An item of
        // another type still switches the music but keeps its picture.
        if (auto* image = dynamic_cast<engine::MenuItemImage*>(item)) {
            const char* picture = soundOn ? "set_btn_sound_on.png" : "set_btn_sound_off.png";
            image->setNormalImage(buttonPicture(picture));
            image->setSelectedImage(getGray(picture, 1));
        }
        break;
    }
    case 1:
        playSound("up.mp3", false);
        backToHome();
        break;
    case 2:
        playSound("up.mp3", false);
        clearMakeup();
        break;
    default:
        break;
    }
}

void MyScene::onOpening() {
    playSound("button_setting_out.mp3", false);
}

void MyScene::onClosing() {
    playSound("button_setting_in.mp3", false);
}

int32_t MyScene::playSound(const std::string& name, bool loop) {
    return SoundUtil::getInstance()->playSound("Sounds/" + name, loop);
}

void MyScene::delayEnable() {
    // Null in scenes that never call initToolMenu.
    if (_toolMenu) _toolMenu->setEnabled(true);
}

// The page leaves the game, so a grown-up opens it.
void MyScene::showMoreGame() {
    // The page opens only from this callback. It captures nothing, so it does not depend on the
    // scene still being there.
    ParentalGate::open(this, [] {
        engine::log("MyScene: the grown-ups' gate is passed; the more-games page opens");
        STSystemFunction().showMoreGame();
    });
}

void MyScene::showPrivacy() {
    STSystemFunction().goToPrivacy();
}

void MyScene::adjustPos(engine::Node* node, float x, float y, BorderType, BorderType) {
    // The shift comes before the scaling: (384, -129) becomes (320, -161), and with resourceType 1
    // it is placed at (640, -322).
    const float factor = resourceType == 1 ? 2.0f : 1.0f;
    KSVisibleRect::setPosition(node, (x - 64) * factor, (y - 32) * factor, BORDER_NONE, BORDER_NONE);
}
