/*
 * Runs the screen on which one model is dressed: a tap in the category bar fills a row of icons,
 * and a tap on an icon puts that piece on her. What she wears lives in three maps keyed by
 * category id (piece, colour, layer pictures), with the pet kept apart as an id and a tagged
 * sprite; taps, surprises and kept looks all go through the same dressing, undressing and
 * colouring methods, so these stay in step. Recoloured pictures and the look shelf are worked on
 * in the background and answered on the game thread, which is why pending colours are settled
 * before she is drawn or photographed. A scene has to be made by the factory, which checks the
 * model number and the set-up before it builds the interface.
 */
#include "Classes/DressScene.h"

#include "Classes/ContentLayer.h"
#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/DragSprite.h"
#include "Classes/Layer/EyeLayer.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/ItemPlaceholder.h"
#include "Classes/Layer/TableView.h"
#include "Classes/SelectScene.h"
#include "Classes/ShareScene.h"
#include "Classes/data/DataManager.h"
#include "Classes/data/ItemColours.h"
#include "Classes/data/Look.h"
#include "Classes/data/LookShelf.h"
#include "Classes/data/PhotoRecipe.h"
#include "Classes/scene/LookPicture.h"
#include "Classes/utils/Recolouring.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFromSide.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/TableViewCell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace {

// Layout points, which still go through adjustPos, and the component ids she starts with; initHome
// puts these on in the order written.
struct ModelPlace {
    engine::Vec2 shadow;
    engine::Vec2 body;
    std::array<int, 3> defaultComponents;
};

// Models 1 to 4.
const ModelPlace kModels[] = {
    {{384, 266}, {390, 615}, {1, 15, 73}},
    {{384, 266}, {390, 615}, {107, 121, 179}},
    {{384, 266}, {390, 615}, {213, 227, 285}},
    {{400, 256}, {390, 615}, {319, 333, 391}},
};

// How often a row of placeholders looks for its pictures.
const char* const kArrivalsKey = "DressScene::checkArrivals";
constexpr float kArrivalsSeconds = 0.25f;

// Shared by the three eye pictures of a model, so that the closed eyes land exactly over the open
// ones.
const engine::Vec2 kEyePosition(381.5f, 892.5f);
const engine::Vec2 kStarsPosition(384, 525);
// By the pet's index in its category.
const engine::Vec2 kPetPositions[] = {{459, 740}, {537, 360}, {477, 360}, {359.5f, 667}};

// playModelWord takes the count from the array itself, so a sound can be added or removed here
// without changing a number elsewhere.
const char* const kWords[] = {
    "Sounds/word/amazing_bhug.mp3", "Sounds/word/beautiful_bhug.mp3", "Sounds/word/biglove_bhug.mp3",
    "Sounds/word/cool_bhug.mp3",    "Sounds/word/goodpick_bhug.mp3",  "Sounds/word/gorgeous_bhug.mp3",
    "Sounds/word/hum1_bhug.mp3",    "Sounds/word/hum2_bhug.mp3",      "Sounds/word/hum3_bhug.mp3",
    "Sounds/word/hum4_bhug.mp3",    "Sounds/word/hum5_bhug.mp3",      "Sounds/word/hum6_bhug.mp3",
    "Sounds/word/ilikeit_bhug.mp3", "Sounds/word/lovely_bhug.mp3",    "Sounds/word/nice_bhug.mp3",
    "Sounds/word/notbad_bhug.mp3",  "Sounds/word/pretty_bhug.mp3",    "Sounds/word/wah1_bhug.mp3",
    "Sounds/word/wah2_bhug.mp3",    "Sounds/word/wah3_bhug.mp3",      "Sounds/word/wah4_bhug.mp3",
    "Sounds/word/wah5_bhug.mp3",
};
// playSelectSound numbers its files from 1 up to this count, so select_filtericon1.mp3 to
// select_filtericon10.mp3 have to exist.
constexpr int kSelectSoundCount = 10;
// This and kTallPictureCell are positions in _dressCategories, so they depend on the order the
// catalogue gives: cell 6 is 320 wide instead of 213, and the picture in cell 1 sits 25 higher
// than the others.
constexpr int kWideCell = 6;
constexpr int kTallPictureCell = 1;
constexpr int kPageDotZOrder = 20;
// Above the page dots, so the dialog's dim layer covers every other piece of the interface.
constexpr int kBackDialogZOrder = kPageDotZOrder + 4;
constexpr int kDialogZOrder = kPageDotZOrder + 5;
constexpr int kEyeLayerZOrder = 20;
constexpr float kBlinkSeconds = 0.2f;
constexpr float kBlinkPauseSeconds = 4;
// The left edge beside her, between the open icon bar below and the open settings strip above.
const engine::Vec2 kSurpriseDesignPoint(15, 506);
const engine::Vec2 kShelfDesignPoint(625, 506);
const engine::Vec2 kKeepDesignPoint(625, 610);
// The swatch row's centre this far below the page dots, never closer to the bottom edge than kSwatchLowest and
// on tall screens still on the counter (dress/tool_table.png, 212 high from the bottom edge).
constexpr float kSwatchDrop = 60;
constexpr float kSwatchLowest = 38;
constexpr float kSwatchHighest = 150;
constexpr int kSwatchZOrder = kPageDotZOrder;
// The part of the layout a look's picture shows: her from the shadow to above the hair, and the pets' places.
const engine::Rect kLookPictureLayout(150, 200, 480, 840);
// Looked up among the children of _uiLayer to keep a second shelf from opening over the first.
constexpr int kShelfTag = 7302;
// Used for both the move and the shrinking of the kept picture, so that it is removed just as it
// reaches the button.
constexpr float kKeptFlightSeconds = 0.5f;

// Layout numbers of the resource set: doubled for high-resolution resources.
float res(float value) {
    // For example, res(213) is 426 when resourceType is 1 and stays 213 otherwise.
    return resourceType == 1 ? value * 2 : value;
}

// The format must hold exactly one %d. The result is cut at 63 characters, so this suits only
// short picture names.
std::string formatted(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// A UI picture; null, with a log line, when it cannot be loaded.
engine::Sprite* uiPicture(const std::string& name) {
    engine::Sprite* sprite = Util::getUISprite(name);
    if (!sprite) engine::log("DressScene: the picture %s is missing", name.c_str());
    return sprite;
}

// Page 0 is at x 360, page 1 at 400, page 2 at 440, all in layout units. addSwatches also takes
// the height of its row from here, so moving the dots moves the swatches.
engine::Vec2 pageDotPosition(int page) {
    return engine::Vec2(360 + 40 * page, 120);
}

// putOn asks this before it dresses her, so that a piece from a category this model does not have
// is left out.
bool ofModel(const std::vector<Category>& categories, int categoryId) {
    return std::any_of(categories.begin(), categories.end(),
                       [&](const Category& c) { return c.ID == categoryId; });
}

} // namespace

// Expects a model from 1 to 4, which scene() has checked; model 3 gives model/full_03.png. The
// clock of the words starts now, so playModelWord stays silent for the first kWordSpacingMs unless
// wearLook hands over an earlier time.
DressScene::DressScene(int model) : _model(model) {
    _lastWordTime = Util::getCurrentTime();
    _bodyPictureName = formatted("model/full_0%d.png", model);
    engine::log("spascene model name is: %s", _bodyPictureName.c_str());
}

DressScene* DressScene::scene(int model) {
    // Checked before anything is built, because kModels is indexed with model - 1 without a
    // further check.
    if (model < 1 || model > 4) {
        engine::log("DressScene::scene: there is no model %d", model);
        return nullptr;
    }
    // The adopted reference frees the scene when the set-up fails. initHome uses _uiLayer and
    // _contentLayer without null checks, so it may run only after initScene has reported success.
    auto dress = engine::adopt(new DressScene(model));
    if (!dress->initScene()) {
        engine::log("DressScene::scene: the scene could not be set up");
        return nullptr;
    }
    dress->initHome();
    return engine::autoreleased(dress);
}

// The steps build on each other: the category bar counts _dressCategories as it loads,
// addIconPanel hands _icons to the grid, and addPageDots asks the finished bar how many pages it
// has. Moving one of them before what it reads leaves that part empty.
void DressScene::initHome() {
    initToolMenu();
    addModel();
    eyeAction();
    _dressCategories = DataManager::sharedDataManager()->getCategoryByTag("3", std::to_string(_model));
    addCentredBackdrop("dress/bg_dress.jpg");
    // Models count from 1 and the table from 0: model 3 takes kModels[2] and puts on 213, 227 and
    // 285.
    for (int id : kModels[_model - 1].defaultComponents) onDress(id);
    if (engine::Sprite* table = uiPicture("dress/tool_table.png")) {
        table->setAnchorPoint(engine::Vec2(0, 0));
        table->setPosition(0, 0);
        _uiLayer->addChild(table, 0);
    }
    addCategoryBar();
    _icons = engine::Array::create();
    addIconPanel();
    addPageDots();
    addSurpriseButton();
    addLookButtons();
    addSwatches();
}

// anchorX says which edge of the picture sits on the design point: 0 the left edge, 1 the right
// one. A button on the right side therefore grows inwards when its picture is wider.
engine::MenuItem* DressScene::addSideButton(const char* picture, engine::Vec2 designPoint, float anchorX,
                                            std::function<void()> onTap) {
    engine::Sprite* normal = Util::getUISprite(picture);
    if (!normal) engine::log("DressScene: the picture %s is missing", picture);
    // A missing picture gives an item around an empty sprite instead of null, because the item is
    // used at once below; the grey version is then not asked for either.
    auto* item = engine::MenuItemImage::create(normal ? normal : engine::Sprite::create(),
                                               normal ? getGray(picture, 1) : nullptr,
                                               [onTap = std::move(onTap)](engine::Ref*) { onTap(); });
    item->setAnchorPoint(engine::Vec2(anchorX, 0.5f));
    item->setPosition(scaledToScreen(designPoint.x, designPoint.y));
    engine::Menu* menu = engine::Menu::create({item});
    // With the menu at the origin, the item's position is directly one in the UI layer, as
    // scaledToScreen gives it.
    menu->setPosition(0, 0);
    addChildToUILayer(menu);
    return item;
}

void DressScene::addSurpriseButton() {
    _surpriseButton = addSideButton("dress/surprise.png", kSurpriseDesignPoint, 0, [this] {
        playSound("button_common1.mp3");
        surpriseMe();
    });
}

// On the right edge, facing the surprise button: the shelf level with it, the keep button above.
void DressScene::addLookButtons() {
    _shelfButton = addSideButton("dress/looks.png", kShelfDesignPoint, 1,
                                 [this] { openLookShelf(LookShelfLayer::Mode::Wear); });
    _keepButton = addSideButton("dress/keep_look.png", kKeepDesignPoint, 1, [this] { keepLook(); });
}

void DressScene::addSwatches() {
    _swatches = ColourSwatches::create([this](int pick) { pickColour(pick); });
    if (!_swatches) {
        engine::log("DressScene: the colour swatches could not be built");
        return;
    }
    // A throwaway node goes through adjustPos to learn where the page dots land on this screen.
    // With the dots at 120 the row sits at 60; with the dots at 250 it would sit at 190 and is
    // held at 150; with the dots at 80 it would sit at 20 and is raised to 38.
    engine::Node* probe = engine::Node::create();
    adjustPos(probe, pageDotPosition(0).x, pageDotPosition(0).y);
    _swatches->setPosition(screenSize.width / 2,
                           std::clamp(probe->getPosition().y - kSwatchDrop, kSwatchLowest, kSwatchHighest));
    _uiLayer->addChild(_swatches, kSwatchZOrder);
}

// Null, after a log line, when the picture is missing: she is then shown without that part.
// _closedEyes can be null for this reason, so its users check it.
engine::Sprite* DressScene::addModelSprite(const std::string& picture, engine::Vec2 layout, int zOrder) {
    engine::Sprite* sprite = Util::getContentSprite(picture);
    if (!sprite) {
        engine::log("DressScene: the model picture %s is missing", picture.c_str());
        return nullptr;
    }
    adjustPos(sprite, layout.x, layout.y);
    _contentLayer->addChild(sprite, zOrder);
    return sprite;
}

// Depth decides what shows: the shadow at 0, the two open eye pictures at 1, the body in front of
// them at 5, and the closed eyes at 6 so that they cover the body as well while eyeblink shows
// them.
void DressScene::addModel() {
    const ModelPlace& place = kModels[_model - 1];
    addModelSprite("model/shadow.png", place.shadow, 0);
    _body = addModelSprite(_bodyPictureName, place.body, 5);
    addModelSprite(formatted("model/yanbai_%d.png", _model), kEyePosition, 1);
    engine::Sprite* eyes = addModelSprite(formatted("model/eye_%d.png", _model), kEyePosition, 1);
    _closedEyes = addModelSprite(formatted("model/eye_close_%d.png", _model), kEyePosition, 6);
    if (_closedEyes) _closedEyes->setVisible(false);
    addRollingEyes(eyes);
}

void DressScene::addRollingEyes(engine::Sprite* eyes) {
    EyeLayer* eyeLayer = EyeLayer::createOne();
    if (!eyeLayer) {
        engine::log("DressScene: the eye layer could not be built");
        return;
    }
    // The eye picture may have failed to load; the layer is then added without an eye.
    if (eyes) eyeLayer->setEye(eyes);
    addChild(eyeLayer, kEyeLayerZOrder);
}

void DressScene::addCategoryBar() {
    // The scene serves as the bar's data source: reloadData below asks it for the number of cells,
    // their sizes and their contents, all read from _dressCategories.
    _categoryBar = TableView::create(this, engine::Size(res(640), res(234)));
    if (!_categoryBar) {
        engine::log("DressScene: the category bar could not be built");
        return;
    }
    _categoryBar->setDirection(engine::ScrollView::Direction::Horizontal);
    _categoryBar->setVerticalFillOrder(engine::TableView::VerticalFillOrder::BottomUp);
    _categoryBar->setScrollDelegate(this);
    _categoryBar->setDrift(_categoryBar->getViewSize().width / 3);
    _categoryBar->reloadData();
    _categoryBar->setClippingToBounds(false);
    _categoryBar->setBounceable(true);
    _categoryBar->setTouchEnabled(true);
    _categoryBar->setDelegate(this);
    _categoryBar->setAnchorPoint(engine::Vec2(0.5f, 0));
    // A layer is otherwise placed by its lower left corner. With this off, the position counts for
    // the anchor set above, so x 320 is the middle of the bar's bottom edge.
    _categoryBar->ignoreAnchorPointForPosition(false);
    adjustPos(_categoryBar, 320, 90);
    _uiLayer->addChild(_categoryBar, 0);
}

void DressScene::addIconPanel() {
    _iconPanel = uiPicture("dress/tool_table_sub.png");
    // The panel has to exist even without its picture, because tableCellTouched and
    // updateIconBarTouch call it without a null check.
    if (!_iconPanel) _iconPanel = engine::Sprite::create();
    _iconPanel->setAnchorPoint(engine::Vec2(0.5f, 0));
    KSVisibleRect::setPosition(_iconPanel, 320, 250, BORDER_NONE, BORDER_NONE);
    _uiLayer->addChild(_iconPanel, 1);
    _iconBar = GridView::create(engine::Size(res(640), res(140)));
    if (!_iconBar) {
        engine::log("DressScene: the icon bar could not be built");
        return;
    }
    _iconBar->setDirection(engine::ScrollView::Direction::Horizontal);
    if (engine::Sprite* marker = uiPicture("xuanzhong.png")) _iconBar->addSelectedNode(marker);
    _iconBar->rowCount = 1;
    _iconBar->rowGap = 0;
    // The same array serves every category: refreshIconBar empties and refills it and then hands
    // it over again.
    _iconBar->setContentData(_icons.get());
    _iconBar->setItemClickCallback(this);
    _iconBar->setAnchorPoint(engine::Vec2(0.5f, 0));
    _iconBar->ignoreAnchorPointForPosition(false);
    _iconBar->setPosition(res(384), 0);
    _iconPanel->addChild(_iconBar);
    // Starts hidden, and through updateIconBarTouch also deaf to touches, until a category is
    // tapped.
    setIconPanelVisible(false);
}

void DressScene::addPageDots() {
    // Without a bar there are no plain dots, but the active one is still made and placed at page
    // 0, so moveActivePageDot has something to move.
    const int pages = _categoryBar ? _categoryBar->getCountPage() : 0;
    for (int i = 0; i < pages; ++i) {
        if (engine::Sprite* dot = uiPicture("page_default.png")) {
            adjustPos(dot, pageDotPosition(i).x, pageDotPosition(i).y);
            _uiLayer->addChild(dot, kPageDotZOrder);
        }
    }
    _activePageDot = uiPicture("page_active.png");
    if (!_activePageDot) _activePageDot = engine::Sprite::create();
    moveActivePageDot(0);
    _uiLayer->addChild(_activePageDot, kPageDotZOrder);
}

void DressScene::moveActivePageDot(int page) {
    if (!_activePageDot) return;
    adjustPos(_activePageDot, pageDotPosition(page).x, pageDotPosition(page).y);
}

// The touches of the bar follow the visibility of its panel, so the panel is to be shown and
// hidden through here and not by calling setVisible on it alone.
void DressScene::setIconPanelVisible(bool visible) {
    if (_iconPanel) _iconPanel->setVisible(visible);
    updateIconBarTouch();
}

// No pointer to the dialog is kept: it is found by its type among the direct children of _uiLayer.
// A dialog added anywhere deeper would go unnoticed, and the icon bar would stay active beneath
// it.
Dialog* DressScene::openDialog() const {
    for (engine::Node* child : _uiLayer->getChildren()) {
        if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    }
    return nullptr;
}

void DressScene::updateIconBarTouch() {
    if (!_iconBar) return;
    // Both conditions are read afresh, so this can be called after any change, in any order.
    // _iconPanel needs no check, since addIconPanel makes the bar only after the panel.
    _iconBar->setTouchEnabled(_iconPanel->isVisible() && !openDialog());
}

void DressScene::eyeAction() {
    _blinking = false;
    if (!_closedEyes) return;
    // Without this a second call would leave two loops running, both toggling the same flag.
    _closedEyes->stopAllActions();
    auto blink = [this] { eyeblink(); };
    // One round takes 4.4 s: shut after 0.2 s, open after 0.4 s, then a pause of 4 s. eyeblink
    // only toggles, so a round must call it an even number of times; with an odd number she would
    // spend every other pause with her eyes shut.
    _closedEyes->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(kBlinkSeconds), engine::CallFunc::create(blink),
                                  engine::DelayTime::create(kBlinkSeconds), engine::CallFunc::create(blink),
                                  engine::DelayTime::create(kBlinkPauseSeconds)})));
}

void DressScene::eyeblink() {
    _blinking = !_blinking;
    if (_closedEyes) _closedEyes->setVisible(_blinking);
}

// The music starts here and not in initHome, because photograph builds scenes that never come on
// screen and must not change what is playing. It also starts again when the share scene pushed
// over this one is left.
void DressScene::onEnter() {
    MyScene::onEnter();
    SoundUtil::getInstance()->playBackgroundMusic("Sounds/dress.mp3");
}

void DressScene::onDress(ComponentInfo info) {
    // One piece per category: assigning replaces the id worn before.
    _worn[info.CategoryID] = info.ID;
    // A new item comes in its drawn colour.
    _colours.erase(info.CategoryID);
    // One path per texture, in the order of info.textures. setColour turns the position in this
    // list into the tag of the layer's sprite, so the order must not change.
    std::vector<std::string>& pictures = _wornPictures[info.CategoryID];
    pictures.clear();
    const std::string& name = categories[info.CategoryID].Name;
    for (const ComponentTexture& texture : info.textures)
        pictures.push_back(modelPicturePath(name, _model, texture.ImageName));
    dressModel(_contentLayer, info, _model, [this](engine::Sprite* sprite, const ComponentTexture& texture) {
        adjustPos(sprite, texture.Position.x, texture.Position.y);
    });
    // Comes last, as the swatches are worked out from the _worn and _colours entries changed
    // above.
    refreshSwatches();
}

unsigned DressScene::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(_dressCategories.size());
}

engine::Size DressScene::cellSizeForTableIndex(engine::TableView*, unsigned idx) {
    return engine::Size(res(idx == kWideCell ? 320 : 213), res(290));
}

engine::TableViewCell* DressScene::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // A cell used before still carries the button of another category, so it is emptied before it
    // gets its new one.
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell)
        cell->removeAllChildren();
    else
        cell = engine::TableViewCell::create();
    // The table still gets a cell for an index beyond the categories, just an empty one.
    if (idx >= _dressCategories.size()) return cell;
    engine::Layer* content = engine::Layer::create();
    content->setPosition(0, 0);
    cell->addChild(content);
    // The picture goes by the category's name: the category "hair" shows dress/hair.png.
    const std::string picture = "dress/" + _dressCategories[idx].Name + ".png";
    engine::Sprite* button = uiPicture(picture);
    if (!button) return cell;
    const engine::Vec2 centre = idx == kWideCell          ? engine::Vec2(180, 105)
                                : idx == kTallPictureCell ? engine::Vec2(160, 130)
                                                          : engine::Vec2(160, 105);
    button->setPosition(res(centre.x), res(centre.y));
    content->addChild(button);
    return cell;
}

void DressScene::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const int i = static_cast<int>(cell->getIdx());
    engine::log("=========table touched %i", i);
    if (i < 0 || i >= static_cast<int>(_dressCategories.size())) {
        engine::log("DressScene: the bar has no category %d", i);
        return;
    }
    // Set before refreshSwatches, which shows the colours for whatever _currentCategory holds.
    _currentCategory = _dressCategories[i];
    refreshSwatches();
    playSelectSound(10);
    // A second tap on the same category closes its row again. For another category the toggle does
    // not count: with row 2 open, a tap on 5 hides the panel here, and the branch below fills it
    // and shows it again.
    setIconPanelVisible(!_iconPanel->isVisible());
    if (i != _lastCategoryIndex) {
        // A tap that waited in another row is not made.
        _pickOnArrival = -1;
        refreshIconBar(&_currentCategory);
        setIconPanelVisible(true);
    }
    // Also read by onGridItemClick, which recognises a pet by this index and not by the component.
    _lastCategoryIndex = i;
}

void DressScene::refreshIconBar(const Category* category) {
    if (!category || !_iconBar) return;
    // Callers pass the address of _currentCategory, which is assigned again at the end; the copy
    // keeps the work in between independent of it.
    const Category chosen = *category;
    _iconBar->hiddenSelectedNode();
    _iconBar->setVisible(false);
    // The icons carry pointers to the elements of _components, so the row and the vector are
    // replaced together, while the bar is hidden.
    _icons->removeAllObjects();
    _components = DataManager::sharedDataManager()->getComponentInfos(chosen.ID);
    bool waiting = false;
    for (ComponentInfo& component : _components) {
        char picture[256];
        // For model 2 and the category "hair" this gives hair/02/icon/ followed by the component's
        // image name.
        std::snprintf(picture, sizeof picture, "%s/0%d/icon/%s.png", chosen.Name.c_str(), _model,
                      component.ImageName.c_str());
        const std::string path = Util::getContentFilePath(picture);
        engine::Node* item = nullptr;
        if (!engine::FileUtils::getInstance().isFileExist(path)) {
            engine::log("DressScene: the icon %s is not here yet", picture);
            item = ItemPlaceholder::create(_iconSize, path);
            waiting = waiting || item;
        } else if (engine::Sprite* icon = engine::Sprite::create(path)) {
            // Remembered from the last icon that loaded, so that a placeholder takes up as much
            // room as a real icon would.
            _iconSize = icon->getContentSize();
            item = icon;
        }
        if (!item) {
            engine::log("DressScene: the icon %s is missing", picture);
            // A component without an icon leaves no gap. The index the grid reports therefore
            // counts the entries of _icons, and the component itself is read from the icon's user
            // data.
            continue;
        }
        // The address of the element inside _components: the vector must not grow or be replaced
        // while icons made from it are still in use.
        item->setUserData(&component);
        _icons->addObject(item);
    }
    _iconBar->setContentData(_icons.get());
    _iconBar->setVisible(true);
    _currentCategory = chosen;
    // Looks for arrivals only while the row holds a placeholder. The fixed key lets a later refill
    // without placeholders stop the timer that an earlier one started.
    if (waiting)
        schedule([this](float) { checkArrivals(); }, kArrivalsKey, kArrivalsSeconds);
    else
        unschedule(kArrivalsKey);
}

void DressScene::checkArrivals() {
    // True only for a placeholder whose file is still not there. A real icon does not wait, nor
    // does a placeholder whose file has come since the row was filled.
    const auto waits = [this](int i) {
        auto* placeholder = dynamic_cast<ItemPlaceholder*>(_icons->objectAtIndex(unsigned(i)));
        return placeholder && !engine::FileUtils::getInstance().isFileExist(placeholder->getIcon());
    };
    // A category's pictures come together: the row is filled again once, when all came (it starts from its
    // first item again), or at once for the item a tap waits for.
    bool all = true;
    for (int i = 0; i < int(_icons->count()) && all; ++i) all = !waits(i);
    const int pick = _pickOnArrival;
    // Say pictures 0 and 2 are here and 1 is not: with a tap waiting on 2 the row is refilled at
    // once, with a tap on 1 or none it goes on waiting.
    if (!all && (pick < 0 || pick >= int(_icons->count()) || waits(pick))) return;
    refreshIconBar(&_currentCategory);
    // Looked at again after the refill, since the new row may be shorter or hold a placeholder at
    // that place once more. The tap then stays noted for a later round.
    if (pick < 0 || pick >= int(_icons->count()) || dynamic_cast<ItemPlaceholder*>(_icons->objectAtIndex(pick)))
        return;
    _pickOnArrival = -1;
    // Goes the way of an ordinary tap; this time the icon is a real one, so the piece is put on.
    onGridItemClick(_icons->objectAtIndex(pick), pick);
}

void DressScene::onGridItemClick(engine::Ref* icon, int index) {
    // A null icon passes through both lines as null and ends in the log line below.
    auto* node = dynamic_cast<engine::Node*>(icon);
    auto* picked = node ? static_cast<const ComponentInfo*>(node->getUserData()) : nullptr;
    if (!picked) {
        engine::log("DressScene::onGridItemClick: icon %d carries no component", index);
        return;
    }
    if (dynamic_cast<ItemPlaceholder*>(icon)) {
        // Not lost: the ring says it was heard, and the pick is made once the picture is here.
        _pickOnArrival = index;
        _iconBar->showSelectedNode();
        return;
    }
    _pickOnArrival = -1;
    // Copied, because `picked` points into _components, which the next refill of the row replaces.
    const ComponentInfo comp = *picked;
    _iconBar->showSelectedNode();
    playModelWord();
    addStars();
    // Pets go their own way: a pet is a single sprite that can be dragged, not a set of clothing
    // layers, and it is not recorded in _worn.
    if (_lastCategoryIndex == kPetsIndex)
        placePet(comp, index);
    else
        onDress(comp);
    setIconPanelVisible(false);
    _iconBar->hiddenSelectedNode();
}

void DressScene::addStars() {
    auto* stars = engine::ParticleSystem::create(Util::getUIFilePath("dress/star2.plist"));
    // Without its particle file the burst is simply left out; nothing else depends on it.
    if (!stars) return;
    // A finished burst leaves the scene, so only bursts still running show in a photo.
    stars->setAutoRemoveOnFinish(true);
    adjustPos(stars, kStarsPosition.x, kStarsPosition.y);
    _contentLayer->addChild(stars, kStarsZOrder);
}

// There is one pet at a time. Its sprite is tagged with the category id, by which the next
// placePet, removePet and getPet find it. _petId is cleared first and set only when the new sprite
// is in place, so a missing picture leaves no pet on record.
void DressScene::placePet(const ComponentInfo& pet, int index, std::optional<engine::Vec2> layout) {
    if (engine::Node* old = _contentLayer->getChildByTag(pet.CategoryID))
        _contentLayer->removeChild(old, true);
    _petId = 0;
    char picture[64];
    // The index counts from 0 and the files from 1: index 2 for model 1 is pet/01/pet_3.png.
    std::snprintf(picture, sizeof picture, "pet/0%d/pet_%d.png", _model, index + 1);
    DragSprite* sprite = DragSprite::initDragSpriteWithFile(Util::getContentFilePath(picture));
    if (!sprite) {
        engine::log("DressScene: the pet picture %s is missing", picture);
        return;
    }
    // The catalogue has four pets; any further one shares the last place.
    const engine::Vec2 place = layout.value_or(kPetPositions[std::clamp(index, 0, 3)]);
    // Both the table's place and the one a look brings are layout points, so both need adjustPos;
    // getPet gives back a point of the same kind.
    adjustPos(sprite, place.x, place.y);
    sprite->setTouchDown(false);
    sprite->returnHome = false;
    sprite->dropped = [this](DragSprite* dropped) { slideClearOfSideButtons(dropped); };
    _contentLayer->addChild(sprite, kPetZOrder, pet.CategoryID);
    _petId = pet.ID;
}

namespace {

// The box a node covers on screen.
engine::Rect worldBox(const engine::Node* node) {
    // Starts from the node's own box, from (0, 0) to its content size; the transform brings in its
    // position and scale and those of its parents.
    return node->nodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2(), node->getContentSize()));
}

} // namespace

void DressScene::slideClearOfSideButtons(DragSprite* pet) {
    const std::initializer_list<const engine::MenuItem*> buttons = {_surpriseButton, _shelfButton,
                                                                    _keepButton};
    // Only a pet whose middle lies under a button is out of reach; one that shows beside a button stays.
    const engine::Rect dropped = worldBox(pet);
    const engine::Vec2 centre(dropped.getMidX(), dropped.getMidY());
    // A button that was not made is null and covers nothing.
    if (std::none_of(buttons.begin(), buttons.end(), [&](const engine::MenuItem* button) {
            return button && worldBox(button).containsPoint(centre);
        }))
        return;
    const float middle = screenSize.width / 2;
    float shift = 0;
    // The buttons hug the two edges: a slide away from one never reaches one on the other side unless the
    // pet is nearly as wide as the screen, and then a second round stops the back and forth.
    for (int round = 0; round < 2; ++round) {
        for (const engine::MenuItem* button : buttons) {
            if (!button) continue;
            engine::Rect box = dropped;
            // Each button is compared with the box as moved so far, so that the two buttons on the
            // right, one above the other, are both cleared.
            box.origin.x += shift;
            const engine::Rect under = worldBox(button);
            if (!box.intersectsRect(under)) continue;
            // A button from 15 to 115 and a pet from 60 to 160 give 115 - 60 + 1 = 56, so the pet
            // starts at 116, just past the button. On the right, a button from 525 to 625 and a
            // pet from 550 to 650 give 525 - 650 - 1 = -126, so it ends at 524.
            shift += under.getMidX() < middle ? under.getMaxX() - box.getMinX() + 1
                                              : under.getMinX() - box.getMaxX() - 1;
        }
    }
    if (shift == 0) return;
    // The shift was measured on screen and is added to a position in the content layer, which
    // relies on the two having the same scale.
    const engine::Vec2 to = pet->getPosition() + engine::Vec2(shift, 0);
    pet->runAction(engine::MoveTo::create(kPetSlideSeconds, to));
}

// Null when the model has too few categories. The pointer leads into _dressCategories, so it is
// good only as long as that vector stays unchanged.
const Category* DressScene::getPetsCategory() const {
    return _dressCategories.size() > size_t(kPetsIndex) ? &_dressCategories[kPetsIndex] : nullptr;
}

void DressScene::removePet() {
    const Category* pets = getPetsCategory();
    if (!pets) return;
    if (engine::Node* old = _contentLayer->getChildByTag(pets->ID)) _contentLayer->removeChild(old, true);
    _petId = 0;
}

std::optional<Look::Pet> DressScene::getPet() const {
    const Category* pets = getPetsCategory();
    // Needs both the id and the sprite: an id of 0 means no pet, whatever the layer holds.
    engine::Node* sprite = pets && _petId ? _contentLayer->getChildByTag(pets->ID) : nullptr;
    if (!sprite) return std::nullopt;
    // adjustPos backwards: the layout point that lands where the pet stands now.
    const float factor = resourceType == 1 ? 2.0f : 1.0f;
    // With factor 2 and no offset, a pet at (790, 1416) gives (395 + 64, 708 + 32) = (459, 740),
    // the first entry of kPetPositions. The numbers 64 and 32 must match what adjustPos takes off.
    const engine::Vec2 at = sprite->getPosition() - KSVisibleRect::getDesignOffset();
    return Look::Pet{_petId, engine::Vec2(at.x / factor + 64, at.y / factor + 32)};
}

// All three maps lose the category together, so that currentLook and setColour find no colour or
// picture left over from a piece that is off.
void DressScene::takeOffCategory(int categoryId) {
    clearCategory(_contentLayer, categoryId);
    _worn.erase(categoryId);
    _colours.erase(categoryId);
    _wornPictures.erase(categoryId);
    refreshSwatches();
}

std::optional<Recolouring::Request> DressScene::colourRequest(const std::string& layerPicture,
                                                              const std::string& category, int componentId,
                                                              int pick) {
    const ItemColours& colours = ItemColours::shared();
    // The only reason for an empty result: whether a pick exists depends on the category and the
    // component, not on the layer.
    const std::optional<engine::Color3B> colour = colours.colourOf(category, componentId, pick);
    if (!colour) return std::nullopt;
    // The mask has the layer's file name in a folder "fabric" beside it: hair/01/a.png goes with
    // hair/01/fabric/a.png. A path without a slash works too, because npos + 1 is 0.
    const size_t slash = layerPicture.rfind('/');
    const std::string mask = layerPicture.substr(0, slash + 1) + "fabric/" + layerPicture.substr(slash + 1);
    // Relies on drawnColour having a value for each component that colourOf accepts.
    return Recolouring::Request{Util::getContentFilePath(layerPicture), Util::getContentFilePath(mask),
                                *colours.drawnColour(componentId), *colour};
}

bool DressScene::setColour(int categoryId, int pick) {
    const auto worn = _worn.find(categoryId);
    const auto pictures = _wornPictures.find(categoryId);
    const std::string& name = categories[categoryId].Name;
    // Everything is checked before anything changes. Asking for the first layer is enough, since
    // colourRequest answers alike for all layers of a piece; the loop below can therefore use its
    // result without a check.
    if (worn == _worn.end() || pictures == _wornPictures.end() || pictures->second.empty() ||
        !colourRequest(pictures->second[0], name, worn->second, pick)) {
        engine::log("DressScene: nothing worn in category %d can be given colour %d", categoryId, pick);
        return false;
    }
    // Pick 0 is the drawn colour and is not stored: a category absent from _colours counts as 0
    // wherever the map is read.
    if (pick == 0)
        _colours.erase(categoryId);
    else
        _colours[categoryId] = pick;
    const int component = worn->second;
    for (size_t k = 0; k < pictures->second.size(); ++k) {
        // Layer 0 has the category id itself as its tag, layer 1 has that plus kTagStride, layer 2
        // plus twice kTagStride.
        const int tag = categoryId + kTagStride * static_cast<int>(k);
        const std::string& layer = pictures->second[k];
        if (pick == 0) {
            setLayerPicture(tag,
                            engine::TextureCache::getInstance().addImage(Util::getContentFilePath(layer)));
            continue;
        }
        const Recolouring::Request request = *colourRequest(layer, name, component, pick);
        // A picture made before is set at once. Otherwise the layer keeps its present picture
        // until the callback below brings the new one.
        if (engine::Texture2D* made = Recolouring::getInstance().cached(request)) {
            setLayerPicture(tag, made);
            continue;
        }
        // Counts the pictures still being made, so that settleColours knows whether there is
        // anything to wait for. The callback lowers it first, even when its picture is then
        // dropped.
        ++_colourJobs;
        // Held until the picture is back; it shows only if she still wears the item in that colour.
        engine::RefPtr<DressScene> self(this);
        Recolouring::getInstance().later(request,
                                         [self, categoryId, component, pick, tag](engine::Texture2D* made) {
                                             --self->_colourJobs;
                                             // Say pick 2 is tapped and then 3 before 2 is ready:
                                             // when 2 arrives, _colours holds 3 and the picture is
                                             // dropped. The same happens when the piece was
                                             // changed or taken off meanwhile.
                                             const auto now = self->_colours.find(categoryId);
                                             const auto wearing = self->_worn.find(categoryId);
                                             if (made && now != self->_colours.end() && now->second == pick &&
                                                 wearing != self->_worn.end() && wearing->second == component)
                                                 self->setLayerPicture(tag, made);
                                         });
    }
    refreshSwatches();
    return true;
}

// Only the texture is exchanged, so the sprite keeps its place and depth. Nothing happens when no
// sprite has the tag or there is no picture.
void DressScene::setLayerPicture(int tag, engine::Texture2D* picture) {
    auto* sprite = dynamic_cast<engine::Sprite*>(_contentLayer->getChildByTag(tag));
    if (sprite && picture) sprite->setTexture(picture);
}

// To be called before she is drawn, as drawLook, photograph and screenShot do; a layer still
// waiting would otherwise be pictured in its old colour. It finishes the whole shared queue, not
// just the jobs of this scene.
void DressScene::settleColours() {
    if (_colourJobs > 0) engine::WorkQueue::getInstance().finishAll();
}

// Works from _currentCategory, _worn and _colours, so whoever changes one of them has to call this
// afterwards. When nothing is worn in the category the list stays empty.
void DressScene::refreshSwatches() {
    if (!_swatches) return;
    std::vector<std::pair<int, engine::Color3B>> shown;
    const auto worn = _worn.find(_currentCategory.ID);
    if (worn != _worn.end()) {
        const ItemColours& colours = ItemColours::shared();
        for (int pick : colours.picksFor(_currentCategory.Name, worn->second))
            shown.emplace_back(pick, *colours.colourOf(_currentCategory.Name, worn->second, pick));
    }
    const auto chosen = _colours.find(_currentCategory.ID);
    _swatches->show(shown, chosen == _colours.end() ? 0 : chosen->second);
}

void DressScene::pickColour(int pick) {
    // The word and the stars are kept for a colour that was really taken.
    if (!setColour(_currentCategory.ID, pick)) return;
    playModelWord();
    addStars();
}

// Gives the worn pieces random colours, with at most one strong colour among those picked here.
// The result is for the log only, in the form " hair=2 shoes=0".
std::string DressScene::surpriseColours() {
    const ItemColours& colours = ItemColours::shared();
    std::string picked;
    bool strongTaken = false;
    for (const Category& category : _dressCategories) {
        const auto worn = _worn.find(category.ID);
        if (worn == _worn.end()) continue;
        const std::vector<ItemColours::Swatch>& palette = colours.paletteOf(category.Name);
        // Picks count from 1 and the palette from 0, so pick 3 is palette[2]. Pick 0, the drawn
        // colour, has no entry there and never counts as strong.
        const auto strong = [&](int pick) { return pick > 0 && palette[size_t(pick - 1)].strong; };
        std::vector<int> allowed;
        for (int pick : colours.picksFor(category.Name, worn->second))
            if (!strongTaken || !strong(pick)) allowed.push_back(pick);
        // A piece with no picks, or with only strong ones left after a strong one was taken, keeps
        // the colour it has.
        if (allowed.empty()) continue;
        const int pick = allowed[engine::Random::arc4random() % allowed.size()];
        // From here on the later categories choose among the rest, so the order of
        // _dressCategories decides which piece gets the first chance at a strong colour.
        strongTaken = strongTaken || strong(pick);
        setColour(category.ID, pick);
        picked += " " + category.Name + "=" + std::to_string(pick);
    }
    return picked;
}

Look DressScene::currentLook() const {
    Look look = Look::of(_model, _worn, getPet());
    look.colours = _colours;
    return look;
}

// Changes only what differs from the look. False means it belongs to another model and nothing was
// touched; pieces the catalogue no longer has are left out and logged, and the result is still
// true.
bool DressScene::putOn(const Look& look) {
    if (_model != look.model) {
        engine::log("Look: a look of model %d cannot be put on model %d", look.model, _model);
        return false;
    }
    DataManager* data = DataManager::sharedDataManager();
    const std::vector<Category>& categories = _dressCategories;
    std::string gone;
    const auto missing = [&](int component) {
        gone += (gone.empty() ? "" : ", ") + std::to_string(component);
    };
    // A copy, because takeOffCategory and onDress change _worn while the two loops below run.
    const std::map<int, int> before = _worn;
    for (const auto& [category, id] : before)
        if (!look.worn.count(category)) takeOffCategory(category);
    for (const auto& [category, id] : look.worn) {
        const ComponentInfo info = data->getComponentInfo(id);
        // An id that is gone, has moved to another category or belongs to a category this model
        // lacks counts as missing; whatever she wore there comes off too.
        if (info.ID != id || info.CategoryID != category || !ofModel(categories, category)) {
            missing(id);
            takeOffCategory(category);
            continue;
        }
        // Already on her. Its colour is left to the next loop, which compares it with the look's.
        if (before.count(category) && before.at(category) == id) continue;
        onDress(info);
    }
    // Runs once all clothes are on, since onDress drops the colour of its category. A colour
    // absent on either side counts as 0: if the look has 2 and she has none, 2 is set; if the look
    // has none and she has 3, 0 is set.
    for (const auto& [category, id] : _worn) {
        const auto colour = look.colours.find(category);
        const int pick = colour == look.colours.end() ? 0 : colour->second;
        const auto now = _colours.find(category);
        if (pick != (now == _colours.end() ? 0 : now->second)) setColour(category, pick);
    }
    // The pet is placed anew even when it is the same one, which brings it to the look's place.
    removePet();
    const Category* pets = getPetsCategory();
    if (look.pet && pets) {
        const std::vector<ComponentInfo> choice = data->getComponentInfos(pets->ID);
        // Its position in the list matters as well as its id, because placePet derives the
        // picture's number from it: the third entry is index 2 and shows pet_3.png.
        const auto found = std::find_if(choice.begin(), choice.end(), [&](const ComponentInfo& c) {
            return c.ID == look.pet->componentId;
        });
        if (found == choice.end())
            missing(look.pet->componentId);
        else
            placePet(*found, static_cast<int>(found - choice.begin()), look.pet->place);
    } else if (look.pet) {
        missing(look.pet->componentId);
    }
    if (!gone.empty())
        engine::log("Look: the catalogue no longer has the components %s for model %d; the look comes back "
                    "without them",
                    gone.c_str(), look.model);
    return true;
}

// Null when this model has no category of that name; wearRandom and takeOff then do nothing.
const Category* DressScene::categoryNamed(const char* name) const {
    for (const Category& category : _dressCategories)
        if (category.Name == name) return &category;
    return nullptr;
}

std::string DressScene::wearRandom(const char* categoryName) {
    const Category* category = categoryNamed(categoryName);
    if (!category) return "";
    std::vector<ComponentInfo> choice = DataManager::sharedDataManager()->getComponentInfos(category->ID);
    const auto current = _worn.find(category->ID);
    // The piece she wears is taken out of the draw so that a surprise really changes it: with
    // three to choose from, two are left. When there is just one it stays in and is put on again.
    if (choice.size() > 1 && current != _worn.end())
        choice.erase(std::remove_if(choice.begin(), choice.end(),
                                    [&](const ComponentInfo& c) { return c.ID == current->second; }),
                     choice.end());
    if (choice.empty()) {
        engine::log("DressScene: the catalogue has no %s to surprise with", categoryName);
        return "";
    }
    // The list is not empty here, so the remainder is a valid index. The name goes back with a
    // space in front, so that surpriseMe can string the results together for its log line.
    const ComponentInfo& pick = choice[engine::Random::arc4random() % choice.size()];
    onDress(pick);
    return " " + pick.ImageName;
}

void DressScene::takeOff(const char* categoryName) {
    if (const Category* category = categoryNamed(categoryName)) takeOffCategory(category->ID);
}

// A dress and a top with a skirt would lie over each other, so an outfit has one or the other.
void DressScene::surpriseMe() {
    setIconPanelVisible(false);
    if (_iconBar) _iconBar->hiddenSelectedNode();
    const auto coinToss = [] { return (engine::Random::arc4random() & 1) != 0; };
    // Worn half of the time and otherwise taken off, so nothing lingers from the outfit before.
    // The pet is not part of a surprise and stays.
    const auto maybe = [&](const char* category) {
        if (coinToss()) return wearRandom(category);
        takeOff(category);
        return std::string();
    };
    std::string outfit = wearRandom("hair");
    if (coinToss()) {
        outfit += wearRandom("dress");
        takeOff("top");
        takeOff("skirt");
    } else {
        takeOff("dress");
        outfit += wearRandom("top");
        outfit += wearRandom("skirt");
    }
    outfit += wearRandom("shoes");
    outfit += maybe("necklace");
    outfit += maybe("accessory");
    // Colours come after all the clothes, because onDress erases the colour of the category it
    // dresses.
    outfit += " in colours" + surpriseColours();
    engine::log("DressScene: a surprise outfit:%s", outfit.c_str());
    playModelWord();
    addStars();
}

void DressScene::keepLook() {
    postLookWork(
        [](LookWork& work) {
            work.keeping = work.shelf.keepInFreePlace(work.look.look, work.look.picture);
            // The shelf is read only for this outcome, the one in which answerKeep opens it with
            // these contents.
            if (work.keeping.outcome == LookShelf::Outcome::NoFreePlace) work.contents = work.shelf.read();
        },
        [this](const LookWork& work) { answerKeep(work); });
}

// Three stages: she is drawn here on the game thread, the PNG and `work` follow on a worker, and
// `answer` gets the result back on the game thread. `work` must therefore touch nothing but the
// LookWork it is given.
void DressScene::postLookWork(std::function<void(LookWork&)> work,
                              std::function<void(const LookWork&)> answer) {
    // The worker touches no reference count: it gets the drawing with a reference of its own, which the game
    // thread lets go afterwards.
    const engine::RefPtr<engine::Image> drawing = drawLook();
    engine::Image* drawn = drawing.get();
    if (drawn) drawn->retain();
    // Shared by the two functions below: the worker fills it first, and the game thread reads it
    // afterwards.
    auto done = std::make_shared<LookWork>();
    // Taken in the same moment as the drawing, so that picture and record show the same clothes
    // even if she is changed before the worker gets to them.
    done->look.look = currentLook();
    engine::WorkQueue::getInstance().post(
        [drawn, done, work = std::move(work)] {
            // The picture comes before `work`, because keepLook's work stores it.
            done->look.picture = LookPicture::cardPng(drawn);
            work(*done);
        },
        [self = engine::RefPtr<DressScene>(this), drawn, done, answer = std::move(answer)] {
            // Takes over the reference added by retain above and gives it up at the end of this
            // function, whether or not the scene still answers.
            engine::RefPtr<engine::Image> letGo = engine::adopt(drawn);
            // A scene left meanwhile has done the work all the same; it answers no more.
            if (self->isRunning()) answer(*done);
        });
}

void DressScene::answerKeep(const LookWork& work) {
    switch (work.keeping.outcome) {
    case LookShelf::Outcome::Kept:
    // A double tap, or a look kept before: it is on the shelf already.
    case LookShelf::Outcome::AlreadyKept:
        showKept(work.look.picture);
        return;
    case LookShelf::Outcome::NoFreePlace:
        openLookShelf(LookShelfLayer::Mode::Replace, work.contents, work.look);
        return;
    case LookShelf::Outcome::PlaceChanged:
    case LookShelf::Outcome::Failed:
        shakeKeepButton();
        return;
    }
}

// The shelf has logged why; the child sees the hanger shake its head and hears a falling note.
void DressScene::shakeKeepButton() {
    if (_keepButton) _keepButton->refuse();
}

// Does its work on the calling thread instead of through postLookWork, because the shelf layer
// takes the outcome as the return value of its keepHere action.
LookShelf::Keeping DressScene::keepLookIn(int place, const std::optional<Look>& replacing) {
    const std::vector<uint8_t> picture = lookPicture();
    const LookShelf::Keeping keeping = LookShelf().keep(place, currentLook(), picture, replacing);
    if (keeping) showKept(picture);
    return keeping;
}

void DressScene::showKept(const std::vector<uint8_t>& picture) {
    SoundUtil::getInstance()->playSound("Sounds/look_keep.mp3", false);
    engine::Sprite* flying = LookShelfLayer::pictureSprite(picture);
    // The sound has already been played, so a look that was kept is heard even when there is no
    // picture to fly or no button to fly to.
    if (!flying || !_shelfButton) return;
    engine::Node* probe = engine::Node::create();
    adjustPos(probe, kModels[_model - 1].body.x, kModels[_model - 1].body.y);
    flying->setPosition(probe->getPosition());
    _uiLayer->addChild(flying, kPageDotZOrder);
    // The button sits inside a menu and the picture in _uiLayer, so the button's middle goes to
    // world coordinates here and into the layer's own below.
    const engine::Vec2 target = _shelfButton->convertToWorldSpace(
        engine::Vec2(_shelfButton->getContentSize().width / 2, _shelfButton->getContentSize().height / 2));
    flying->runAction(engine::MoveTo::create(kKeptFlightSeconds, _uiLayer->convertToNodeSpace(target)));
    // Runs beside the move and takes as long; the picture shrinks to a fifth and then removes
    // itself. The callback is part of the sprite's own action, so its plain pointer is still good
    // when it runs.
    flying->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kKeptFlightSeconds, 0.2f),
         engine::CallFunc::create([flying] { flying->removeFromParentAndCleanup(true); })}));
}

void DressScene::openLookShelf(LookShelfLayer::Mode mode) {
    // Spares the drawing and the reading when a shelf is already up.
    if (_uiLayer->getChildByTag(kShelfTag)) return;
    postLookWork([](LookWork& work) { work.contents = work.shelf.read(); },
                 [this, mode](const LookWork& work) { openLookShelf(mode, work.contents, work.look); });
}

void DressScene::openLookShelf(LookShelfLayer::Mode mode, const LookShelf::Contents& contents,
                               LookShelf::Kept current) {
    // Checked again, since time has passed: two quick taps can both post their work before the
    // first answer arrives, and only the first answer may open a shelf.
    if (_uiLayer->getChildByTag(kShelfTag)) return;
    // Three of these callbacks hold a plain `this`, so the shelf must not outlive the scene; it
    // becomes a child of the scene's own UI layer.
    LookShelfLayer::Actions actions;
    actions.wear = [this](const Look& look) { wearLook(look); };
    actions.keepHere = [this](int place, const std::optional<Look>& replacing) {
        return keepLookIn(place, replacing);
    };
    actions.read = [] { return LookShelf().read(); };
    actions.closed = [this] { lockLookButtons(); };
    LookShelfLayer* shelf = LookShelfLayer::create(contents, std::move(current), mode, std::move(actions));
    if (!shelf) return;
    setIconPanelVisible(false);
    SoundUtil::getInstance()->playSound("Sounds/look_shelf.mp3", false);
    _uiLayer->addChild(shelf, LookShelfLayer::kZOrder, kShelfTag);
}

// The cards lie over the hanger and the wardrobe: the second tap of a double tap that closed the shelf
// must not land on them.
void DressScene::lockLookButtons() {
    for (engine::MenuItem* button : {_keepButton, _shelfButton}) {
        if (!button) continue;
        button->setEnabled(false);
        // Drops the unlocking left from an earlier call, which would otherwise enable the button
        // in the middle of the new lock.
        button->stopAllActions();
        button->runAction(
            engine::Sequence::create({engine::DelayTime::create(kNextLockSeconds),
                                      engine::CallFunc::create([button] { button->setEnabled(true); })}));
    }
}

void DressScene::wearLook(const Look& look) {
    if (look.model == _model) {
        putOn(look);
        playModelWord();
        addStars();
        return;
    }
    // A look of another girl brings her in, wearing it.
    DressScene* other = DressScene::scene(look.model);
    // When her scene cannot be built, the present girl stays on screen as she is.
    if (!other) return;
    // The result needs no check, as the scene was made for look.model, the one thing putOn refuses
    // over. She is dressed before the director gets the scene, so she never appears in her
    // starting clothes.
    other->putOn(look);
    // Words stay 2 s apart across the change of girl.
    other->_lastWordTime = _lastWordTime;
    other->playModelWord();
    other->addStars();
    engine::Director::getInstance()->replaceScene(other);
}

std::vector<uint8_t> DressScene::lookPicture() {
    return LookPicture::cardPng(drawLook().get());
}

engine::RefPtr<engine::Image> DressScene::drawLook() {
    settleColours();
    // Only the corner goes through adjustPos; the size is merely scaled by res, 480 × 840 becoming
    // 960 × 1680 with doubled resources.
    engine::Node* probe = engine::Node::create();
    adjustPos(probe, kLookPictureLayout.origin.x, kLookPictureLayout.origin.y);
    const engine::Rect box(probe->getPosition(),
                           engine::Size(res(kLookPictureLayout.size.width), res(kLookPictureLayout.size.height)));
    return LookPicture::drawCard(_contentLayer, _closedEyes, box, kLookPictureSize);
}

void DressScene::playSelectSound(int n) {
    if (n != 10) return;
    // The remainder runs from 0 to 9, and adding 1 gives the file numbers 1 to 10.
    const int pick = static_cast<int>(engine::Random::arc4random() % kSelectSoundCount) + 1;
    playSound(formatted("tools/dress/select_filtericon%d.mp3", pick), false);
}

void DressScene::playModelWord() {
    const int32_t now = Util::getCurrentTime();
    // A call that comes too soon leaves _lastWordTime alone, so steady quick tapping does not put
    // off the next word for ever. The absolute value makes the test independent of the sign of the
    // difference.
    if (std::abs(Util::getTimeDifference(_lastWordTime, now)) < kWordSpacingMs) return;
    _lastWordTime = now;
    constexpr auto kWordCount = static_cast<uint32_t>(std::size(kWords));
    SoundUtil::getInstance()->playSound(kWords[engine::Random::arc4random() % kWordCount], false);
}

void DressScene::onScrollEnd(int page) {
    moveActivePageDot(page);
}

void DressScene::playScrollSound() {
    SoundUtil::getInstance()->playSound("Sounds/toolspageturn.mp3", false);
    // The open row belongs to a category that may be scrolling out of sight, so it closes with the
    // turn of the page.
    setIconPanelVisible(false);
}

// Must stay the width of the view given to the bar in addCategoryBar, because gotoNextScene counts
// pages with it.
float DressScene::pageWidth() const {
    return res(640);
}

void DressScene::gotoNextScene() {
    // A double tap would otherwise turn two pages or take two photos. The action at the end
    // unlocks the menu after kNextLockSeconds in either case.
    if (_toolMenu) _toolMenu->setEnabled(false);
    const engine::Vec2 offset = _categoryBar ? _categoryBar->getContentOffset() : engine::Vec2();
    float o = offset.x;
    // The offset is 0 on the first page and falls by one page width per page. With a width of 640,
    // offsets 0 and -640 turn the page; at -1280 the test 1280 < 1280 fails and the photo is
    // taken.
    if (_categoryBar && o >= _categoryBar->minContainerOffset().x &&
        std::fabs(std::trunc(o)) < 2 * pageWidth()) {
        setIconPanelVisible(false);
        o -= pageWidth();
        engine::log("after reduce loffset is:%f", o);
        _categoryBar->setContentOffset(engine::Vec2(o, offset.y), true);
        SoundUtil::getInstance()->playSound("Sounds/toolspageturn.mp3", false);
        // Worked out from the target and not read from the bar, which is only starting its
        // animated move: -640 gives page 1.
        moveActivePageDot(static_cast<int>(-o / pageWidth()));
    } else {
        screenShot();
    }
    if (_toolMenu)
        _toolMenu->runAction(engine::Sequence::create({engine::DelayTime::create(kNextLockSeconds),
                                                       engine::CallFunc::create([this] { delayEnable(); })}));
}

engine::RenderTexture* DressScene::photograph(const Look& look) {
    // This scene is dressed only to be pictured and is never handed to the director.
    DressScene* dressed = scene(look.model);
    // The scene is null for a model outside 1 to 4, which a stored look might name.
    if (!dressed || !dressed->putOn(look)) {
        engine::log("DressScene::photograph: model %d could not be dressed for the photo", look.model);
        return nullptr;
    }
    dressed->settleColours();
    return LookPicture::photo(dressed->_contentLayer);
}

ShareScene* DressScene::shareScene(int model, engine::RenderTexture* shot, std::string lookText) {
    // Without a shot no share scene is built at all, so a caller has just one null result to
    // check.
    ShareScene* share = shot ? ShareScene::scene(model) : nullptr;
    if (!share) {
        engine::log("DressScene: the share scene of model %d could not be built", model);
        return nullptr;
    }
    share->addShotNode(shot);
    share->setLook(std::move(lookText));
    return share;
}

ShareScene* DressScene::reopen(const PhotoRecipe& recipe) {
    const std::optional<Look> look = Look::fromText(recipe.look, "a reopened photo's look");
    // A look that cannot be read names no model, so there is no share scene to open.
    if (!look) return nullptr;
    ShareScene* share = ShareScene::scene(look->model);
    if (!share) {
        engine::log("DressScene: the share scene of model %d could not be built", look->model);
        return nullptr;
    }
    // The recipe's own text is passed on, not one written anew from the parsed look.
    share->setLook(recipe.look);
    // The photo's own snapshot when it was kept, else the look photographed again (recipes written before
    // snapshots were kept, or one whose snapshot is gone).
    share->reopen(recipe, [look = *look] { return photograph(look); });
    return share;
}

// The photo is of the content layer as it shows, star bursts still running included; the share scene keeps
// that very picture beside the photo, so reopening never needs to dress the look again.
void DressScene::screenShot() {
    // The photo may fall into the middle of a blink. _blinking is left as it is, so the blink loop
    // stays in step and carries on by itself.
    if (_closedEyes) _closedEyes->setVisible(false);
    settleColours();
    engine::RenderTexture* shot = LookPicture::photo(_contentLayer);
    if (!shot) return;
    // Pushed and not replaced: this scene stays beneath with everything she wears, to be returned
    // to from the share scene.
    if (ShareScene* share = shareScene(_model, shot, currentLook().toText()))
        engine::Director::getInstance()->pushScene(share);
}

Dialog* DressScene::makeDialog(DialogCode code, const char* negativeKey, const char* contentKey,
                               bool oneLineBreak) {
    // The code travels as the dialog's user pointer and comes back in onPositiveClick; it is a
    // number, not an address.
    Dialog* dialog = Dialog::create(engine::Size(res(600), res(330)), reinterpret_cast<void*>(code), 2);
    if (!dialog) {
        engine::log("DressScene: the confirmation %d could not be built", static_cast<int>(code));
        return nullptr;
    }
    dialog->setCallback(this);
    DataManager* data = DataManager::sharedDataManager();
    const std::string language = Util::getLanguageType();
    dialog->setNegativeBtnText(data->getLanguage(negativeKey, language).c_str());
    dialog->setPositiveBtnText(data->getLanguage("yes", language).c_str());
    std::string content = data->getLanguage(contentKey, language);
    // Turns each Windows line ending into a single line feed for the texts whose caller asks for
    // it.
    if (oneLineBreak) Util::replaceStr(content, "\r\n", "\n");
    dialog->setContentText(content.c_str());
    return dialog;
}

void DressScene::showDialog(Dialog* dialog, int zOrder, int tag) {
    // The dialog must be a child of the layer before the update, which finds it there and switches
    // the icon bar's touches off.
    _uiLayer->addChild(dialog, zOrder, tag);
    updateIconBarTouch();
}

void DressScene::backPreScene() {
    // Back answers an open question with "no" before it asks one of its own.
    if (Dialog* open = openDialog()) {
        open->dismiss();
        return;
    }
    if (Dialog* dialog = makeDialog(kBackDialog, "cancel", "return_txt", true))
        showDialog(dialog, kBackDialogZOrder, _dialogTag);
}

void DressScene::backToHome() {
    if (Dialog* dialog = makeDialog(kHomeDialog, "cancel", "home_txt", true))
        showDialog(dialog, kDialogZOrder);
}

void DressScene::clearMakeup() {
    if (Dialog* dialog = makeDialog(kResetDialog, "no", "reset_txt", false))
        showDialog(dialog, kDialogZOrder);
}

void DressScene::onNegativeClick(void*) {
    SoundUtil::getInstance()->playSound("Sounds/up_button.mp3", false);
    updateIconBarTouch();
}

void DressScene::onPositiveClick(void* code) {
    SoundUtil::getInstance()->playSound("Sounds/up_button.mp3", false);
    engine::Director* director = engine::Director::getInstance();
    switch (reinterpret_cast<intptr_t>(code)) {
    case kResetDialog:
        // Starting over means a new scene of the same model, which comes in its default clothes
        // and without a pet. Here as in the other cases, the present scene stays when the next one
        // cannot be built.
        if (DressScene* fresh = DressScene::scene(_model)) director->replaceScene(fresh);
        break;
    case kBackDialog:
        if (SelectScene* select = SelectScene::scene())
            director->replaceScene(
                engine::TransitionFromSide::slideIn(0.25f, select, engine::TransitionSide::Left));
        break;
    // kHomeDialog ends up here, as would any code not named above.
    default:
        if (HomeScene* home = HomeScene::scene(2))
            director->replaceScene(
                engine::TransitionFromSide::slideIn(0.25f, home, engine::TransitionSide::Left));
        break;
    }
}
