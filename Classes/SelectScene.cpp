/*
 * Builds the model choice and moves on to the dress scene or back to the home scene. scene() runs
 * the base set-up first, then adds the home button and one menu for each entry of kModels. A tap
 * on a model disables all four menus, reads the model number from the item, asks for the dress
 * scene and queues the unlocking of the menus.
 */
#include "Classes/SelectScene.h"

#include "Classes/ContentLayer.h"
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/DressScene.h"
#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/scene/RectMenu.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFromSide.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

namespace {

// `model` must stay within 1 to 4, because initPage uses it less one as an unchecked array index.
// `layout` is passed through adjustPos, and a picture drawn further forward should also have the
// lower priority number, so that touches follow what is seen.
struct ModelPlace {
    int model;
    const char* picture;
    engine::Vec2 layout;
    int priority;
    int zOrder;
};

// In the order of creation: the front model first, so where pictures overlap she is asked first.
const ModelPlace kModels[] = {
    {2, "selectscene/role_2.png", {384, -129}, -5, 5},
    {1, "selectscene/role_1.png", {257, 77.5f}, -4, 4},
    {4, "selectscene/role_4.png", {535, 136.5f}, -4, 4},
    {3, "selectscene/role_3.png", {383.5f, 282}, 0, 3},
};

} // namespace

SelectScene* SelectScene::scene() {
    auto select = engine::adopt(new SelectScene());
    if (!select->initScene()) {
        engine::log("SelectScene::scene: the scene could not be set up");
        return nullptr;
    }
    select->initMenuLayer();
    select->initPage();
    return engine::autoreleased(select);
}

void SelectScene::initMenuLayer() {
    auto* home =
        engine::MenuItemImage::create(buttonPicture("public_btn_home.png"), getGray("public_btn_home.png", 1),
                                      [this](engine::Ref* sender) { controlMenuCallback(sender); });
    // The home picture carries kPrevious on purpose of routing: controlMenuCallback then calls
    // backPreScene, which this class overrides to open the home scene. kHome would reach the empty
    // backToHome and go nowhere.
    home->setUserData(reinterpret_cast<void*>(kPrevious));
    home->setAnchorPoint(engine::Vec2(0, 1));
    // Dividing by design over screen gives the same result as scaledToScreen: 15 / (768 / 1536) is
    // 30.
    home->setPosition(15 / (design_size.width / screenSize.width),
                      (design_size.height - 15) / (design_size.height / screenSize.height));
    engine::Menu* menu = engine::Menu::createWithItem(home);
    menu->setPosition(0, 0);
    addChildToUILayer(menu);
}

void SelectScene::initPage() {
    addCentredBackdrop("selectscene/bg_select.jpg");
    for (const ModelPlace& place : kModels) {
        auto* item = engine::MenuItemImage::create(buttonPicture(place.picture), nullptr,
                                                   [this](engine::Ref* sender) { menuCallback(sender); });
        item->setUserData(reinterpret_cast<void*>(intptr_t(place.model)));
        adjustPos(item, place.layout.x, place.layout.y, BORDER_NONE, BORDER_NONE);
        RectMenu* menu = RectMenu::createWithItem(item);
        menu->setPosition(0, 0);
        menu->setTouchPriority(place.priority);
        _contentLayer->addChild(menu, place.zOrder);
        // Slots follow the model number, not the creation order: model 2 is made first but goes
        // into slot 1.
        _modelMenus[place.model - 1] = menu;
    }
}

RectMenu* SelectScene::getModelMenu(int model) const {
    return model >= 1 && model <= 4 ? _modelMenus[model - 1] : nullptr;
}

void SelectScene::setModelMenusEnabled(bool enabled) {
    // Slots are null until initPage has filled them.
    for (RectMenu* menu : _modelMenus)
        if (menu) menu->setEnabled(enabled);
}

void SelectScene::menuCallback(engine::Ref* sender) {
    // Locked before anything else, so a second tap on this or another model cannot ask for a
    // second dress scene while the first slides in.
    setModelMenusEnabled(false);
    const int model = static_cast<int>(commandOf(sender));
    engine::log("selectScene Model id is:%i\n", model);
    playSound("button_play.mp3", false);
    showDressScene(model);
    // The unlock matters when no dress scene could be made: this scene then stays on show and
    // would otherwise remain locked. The 1.2 second wait is longer than the 0.25 second slide.
    _contentLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kUnlockDelay), engine::CallFunc::create([this] { unLockMenu(); })}));
}

void SelectScene::showDressScene(int model) {
    if (engine::Scene* dress = DressScene::scene(model))
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFromSide::slideIn(0.25f, dress, engine::TransitionSide::Right));
}

void SelectScene::unLockMenu() {
    setModelMenusEnabled(true);
}

void SelectScene::backPreScene() {
    // Slides in from the left, opposite to the dress scene. If the home scene cannot be made, this
    // one simply stays.
    if (HomeScene* home = HomeScene::scene(2))
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFromSide::slideIn(0.25f, home, engine::TransitionSide::Left));
}
