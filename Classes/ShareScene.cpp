// The share scene. Touches that no button, strip or picker claims reach the doodle canvas through the scene
// base's registration (-20, not swallowing).
#include "Classes/ShareScene.h"

#include "Classes/ContentLayer.h"
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Depends/Color4BFromString.h"
#include "Classes/Depends/DoodleHistory.h"
#include "Classes/Depends/PensLayer.h"
#include "Classes/Depends/PictureOrEmpty.h"
#include "Classes/Depends/WriteNode.h"
#include "Classes/Global.h"
#include "Classes/KSVisibleRect.h"
#include "Classes/Layer/ScrollMenu.h"
#include "Classes/data/KeptDoodles.h"
#include "Classes/data/Look.h"
#include "Classes/data/PhotoRecipe.h"
#include "Classes/data/RecipeFile.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"
#include "engine/base/WorkQueue.h"
#include "engine/input/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// The index is the tag of the pen's button, so this order, the constants below and the pictures of
// the strip belong together. A new name in the middle shifts each pen after it.
constexpr const char* kPenNames[ShareScene::kPenCount] = {"pencil", "highlighters", "bicolor",
                                                          "chalk",  "watercolour",  "magic_pen"};
// Index 4, watercolour, has no constant because no code singles it out: chooseColouredPen()
// handles it in the default case.
constexpr int kPencil = 0, kHighlighters = 1, kBicolor = 2, kChalk = 3, kMagicPen = 5;

// Number 3 gives "share/bg_show3.jpg".
std::string backdropPicture(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "share/bg_show%d.jpg", number);
    return name;
}

constexpr const char* kReplayKey = "ShareScene::replaySome";
double replayDiagonalsPerFrame = ShareScene::kReplayDiagonalsPerFrame;
// A magic stamp costs about what the other pens spend walking the distance between two of them.
constexpr double kMagicStampCost = 50;

constexpr const char* kUndoPicture = "share/undo.png";
constexpr const char* kRedoPicture = "share/redo.png";
constexpr const char* kUndoOffPicture = "share/undo_off.png";
constexpr const char* kRedoOffPicture = "share/redo_off.png";

// Pen 3 gives "share/doodles/icon_chalk.png". The index is not checked here; the caller keeps it
// from 0 to kPenCount - 1.
std::string penButtonPicture(int pen) {
    return std::string("share/doodles/icon_") + kPenNames[pen] + ".png";
}

// Drops the alpha, which the callers hand to the canvas separately as an opacity.
engine::Color3B rgbOf(const engine::Color4B& colour) {
    return {colour.r, colour.g, colour.b};
}

} // namespace

void ShareScene::setReplayDiagonalsPerFrame(double diagonals) {
    replayDiagonalsPerFrame = diagonals;
}

ShareScene::ShareScene(int model) : _model(model), _backdropNumber(model) {}

// Defined here, where DoodleHistory is a complete type, because the unique_ptr member has to
// delete it.
ShareScene::~ShareScene() = default;

ShareScene* ShareScene::scene(int model) {
    auto share = engine::adopt(new ShareScene(model));
    if (!share->initScene()) {
        engine::log("ShareScene::scene: the scene could not be set up");
        return nullptr;
    }
    return engine::autoreleased(share);
}

const char* ShareScene::penName(int pen) {
    return pen >= 0 && pen < kPenCount ? kPenNames[pen] : "";
}

// Only a failing base set-up fails the scene; without pen info or a canvas it still opens. The
// margin is set before addButtons() reads it, and the history buttons come before the canvas,
// whose set-up refreshes them once a history exists.
bool ShareScene::initScene() {
    if (!MyScene::initScene()) return false;
    _bottomMargin = 20;
    addBackdrop();
    addButtons();
    addHistoryButtons();
    addPensPanel();
    loadPenInfo();
    addDoodleCanvas();
    return true;
}

void ShareScene::addBackdrop() {
    _backdrop = pictureOrEmpty(backdropPicture(_model));
    placeBackdrop(_backdrop);
    _bgLayer->addChild(_backdrop, 0);
}

// Places the five main buttons from points in design units and puts them in one menu, so that a
// single setEnabled() call locks them all.
void ShareScene::addButtons() {
    struct ButtonSpec {
        const char* picture;
        engine::Vec2 anchor;
        engine::Vec2 designPoint;
        Button button;
    };
    const float w = design_size.width, h = design_size.height;
    const ButtonSpec specs[] = {
        {"share/bg.png", {0.5f, 0}, {80, _bottomMargin}, kBackdrop},
        {"share/open.png", {0.5f, 0}, {w * 0.5f, _bottomMargin}, kPens},
        {"share/eraser.png", {1, 0}, {w - 20, _bottomMargin}, kEraser},
        {"public_btn_prev.png", {1, 1}, {w - 20, h - 15}, kPrevious},
        {"share/photo.png", {1, 1}, {w - 20, h - 140}, kPhoto},
    };
    std::vector<engine::MenuItem*> items;
    for (const ButtonSpec& spec : specs) {
        auto* item = engine::MenuItemImage::create(buttonPicture(spec.picture), getGray(spec.picture, 1));
        // The photo button goes straight to savePhoto(), which does its own locking; that is why
        // menuCallback() has no case for it.
        if (spec.button == kPhoto)
            item->setCallback([this](engine::Ref* sender) { savePhoto(sender); });
        else
            item->setCallback([this](engine::Ref* sender) { menuCallback(sender); });
        // The anchor is the corner or edge that sits on the point: with {1, 1} at {w - 20, h - 15}
        // the top right corner stays 20 from the right and 15 from the top, and a larger picture
        // grows inwards.
        item->setAnchorPoint(spec.anchor);
        item->setPosition(scaledToScreen(spec.designPoint.x, spec.designPoint.y));
        item->setUserData(reinterpret_cast<void*>(spec.button));
        items.push_back(item);
    }
    _buttonMenu = engine::Menu::createWithItems(items);
    _buttonMenu->setPosition(0, 0);
    // Asked after the pens strip: where the open strip lies over a button, the strip's pen wins.
    _buttonMenu->setTouchPriority(kButtonsTouchPriority);
    _uiLayer->addChild(_buttonMenu, 0);
}

// Undo and redo hang side by side from the top-left corner, clear of the previous and photo buttons at the
// right and above the pen picker's panel; their own menu has no lock, so quick taps step quickly.
void ShareScene::addHistoryButtons() {
    // Each row also carries the address of the member that will hold its button, so the loop below
    // fills _undoButton and _redoButton itself.
    struct HistoryButton {
        const char* picture;
        const char* disabled;
        float x;
        void (ShareScene::*action)();
        engine::MenuItem** item;
    };
    const HistoryButton buttons[] = {{kUndoPicture, kUndoOffPicture, 20, &ShareScene::undo, &_undoButton},
                                     {kRedoPicture, kRedoOffPicture, 130, &ShareScene::redo, &_redoButton}};
    std::vector<engine::MenuItem*> items;
    for (const HistoryButton& button : buttons) {
        // Copied out because the callback outlives this local table.
        auto action = button.action;
        auto* item = engine::MenuItemImage::create(
            Util::getUISprite(button.picture), getGray(button.picture, 1), Util::getUISprite(button.disabled),
            [this, action](engine::Ref*) { (this->*action)(); });
        item->setAnchorPoint(engine::Vec2(0, 1));
        item->setPosition(scaledToScreen(button.x, design_size.height - 9));
        *button.item = item;
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithItems(items);
    menu->setPosition(0, 0);
    _uiLayer->addChild(menu, 0);
    // No history exists at this point, so both buttons start disabled.
    updateHistoryButtons();
}

// Builds the pens strip inside its panel and leaves it hidden; the pens button toggles it, and
// choosing a pen or the eraser hides it again.
void ShareScene::addPensPanel() {
    _pensMenu = engine::Menu::create();
    for (int pen = 0; pen < kPenCount; ++pen) {
        const std::string picture = penButtonPicture(pen);
        auto* item = engine::MenuItemImage::create(buttonPicture(picture), getGray(picture, 1),
                                                   [this](engine::Ref* sender) { clickPens(sender); });
        // Six pens 100 apart, from x = 100 for the pencil to x = 600 for the magic pen.
        item->setPosition(100 + 100 * pen, 60);
        // The tag is the pen's index, which clickPens() reads back.
        _pensMenu->addChild(item, 0, pen);
    }
    // Doubles the strip's size for resource type 1: 640 x 141 becomes 1280 x 282.
    const float hd = resourceType == 1 ? 2 : 1;
    ScrollMenu* strip = ScrollMenu::create(engine::Size(640 * hd, 141 * hd));
    strip->setMenu(_pensMenu);
    strip->setScrollOnePage(false);
    strip->setContentSize(engine::Size(640, 88));
    strip->setPosition(28, 0);
    strip->setDirection(engine::ScrollView::Direction::Horizontal);
    strip->setScrollEnable(false);
    // Asked before the scene, as the buttons are, so that choosing a pen never doodles under the panel.
    strip->setTouchPriority(engine::Menu::kDefaultPriority);

    _pensPanel = pictureOrEmpty("dress/tool_table_sub.png");
    KSVisibleRect::setPosition(_pensPanel, 320, 206, BORDER_NONE, BORDER_BOTTOM);
    _uiLayer->addChild(_pensPanel, 20);
    _pensPanel->addChild(strip, 1);
    _pensPanel->setVisible(false);
}

// Made when a pen first needs it: its pictures are megabytes that a child who only draws with the pencil
// never needs.
PensLayer* ShareScene::penPicker() {
    if (_penPicker) return _penPicker.get();
    // After a failure the pointer stays null, so the next coloured pen tries again.
    _penPicker = PensLayer::create();
    if (_penPicker)
        _penPicker->setSliderCallback(this);
    else
        engine::log("ShareScene: no pen picker, the coloured pens cannot be chosen");
    return _penPicker.get();
}

void ShareScene::loadPenInfo() {
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename("Database/PenInfo.plist");
    _penInfo = engine::Plist::dictionaryFromFile(path);
    if (!_penInfo) engine::log("ShareScene: no pen info in %s, swatches keep the current pen", path.c_str());
}

// Creates the canvas and the history that goes with it. Without a canvas there is no history
// either, which is what record() and stepThroughHistory() test before they touch the pixels.
void ShareScene::addDoodleCanvas() {
    _doodleCanvas = WriteNode::create(engine::Director::getInstance()->getWinSizeInPixels());
    if (!_doodleCanvas) {
        engine::log("ShareScene: no doodle canvas, touches draw nothing");
        return;
    }
    _doodleCanvas->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _doodleCanvas->setPosition(0, 0);
    // Above the snapshot, which addShotNode() puts at 0, so doodles lie on top of the model.
    _contentLayer->addChild(_doodleCanvas, 12);
    const engine::Texture2D* canvas = _doodleCanvas->getBaseCanvas()->getTexture();
    // Sized from the texture itself rather than from the window, because the history works on the
    // texture's pixels.
    _history = std::make_unique<DoodleHistory>(canvas->getPixelsWide(), canvas->getPixelsHigh());
    // Strokes enter the history only through this listener; backdrop changes call record()
    // directly.
    _doodleCanvas->setStrokeListener(
        [this](DoodleAction&& stroke, const CanvasRows& before) { record(std::move(stroke), before); });
    updateHistoryButtons();
}

void ShareScene::addShotNode(engine::RenderTexture* shot) {
    if (!shot) {
        engine::log("ShareScene::addShotNode: no snapshot");
        return;
    }
    // At most one snapshot is on the layer: a new one replaces the old.
    if (_snapshot) _snapshot->removeFromParent();
    shot->getTexture()->setAntiAliasTexParameters();
    shot->setPosition(screenSize.width * 0.5f, screenSize.height * 0.5f - 50);
    _contentLayer->addChild(shot, 0);
    _snapshot = shot;
}

bool ShareScene::touchBegan(engine::Touch* touch) {
    if (!_doodleCanvas || _doodleTouchId != -1 || isReopening()) return false;
    _doodleTouchId = touch->getID();
    _doodleCanvas->touchBegan(touch->getLocation());
    return true;
}

void ShareScene::touchMoved(engine::Touch* touch) {
    if (_doodleCanvas && touch->getID() == _doodleTouchId)
        _doodleCanvas->touchMoved(touch->getLocation(), touch->getPreviousLocation());
}

void ShareScene::touchEnded(engine::Touch* touch) {
    endDoodleTouch(touch);
}

void ShareScene::touchCancelled(engine::Touch* touch) {
    endDoodleTouch(touch);
}

// Shared by lifted and cancelled touches. Fingers other than the drawing one are ignored; for that
// one the id goes back to -1, so the next touch can start a stroke.
void ShareScene::endDoodleTouch(engine::Touch* touch) {
    if (touch->getID() != _doodleTouchId) return;
    _doodleTouchId = -1;
    if (_doodleCanvas) _doodleCanvas->touchEnded(touch->getLocation());
}

// Needs a canvas. Both callers check _history first, and that exists only when the canvas does.
uint32_t* ShareScene::canvasPixels() const {
    // Texture pixels are stored as whole 32-bit words, so the bytes may be read as pixels.
    return reinterpret_cast<uint32_t*>(_doodleCanvas->getBaseCanvas()->getTexture()->getPixels());
}

// Takes over the action and hands the history the rows as they were together with the pixels as
// they are now. Without a history the action is dropped, but its effect stays on the screen.
void ShareScene::record(DoodleAction&& action, const CanvasRows& before) {
    if (!_history) return;
    _history->record(std::move(action), before, canvasPixels());
    updateHistoryButtons();
}

void ShareScene::undo() {
    playSound("button_previous.mp3");
    stepThroughHistory(true);
}

void ShareScene::redo() {
    playSound("button_next.mp3");
    stepThroughHistory(false);
}

// A stroke still being drawn by another finger is finished first, so that it is the step undone.
void ShareScene::stepThroughHistory(bool back) {
    if (!_history) return;
    // Finishing comes before the history is asked, since a stroke still open is not yet in it.
    _doodleCanvas->finishStroke();
    // The history works on the canvas pixels directly, but it cannot change the backdrop, so that
    // kind of action is carried out below.
    const DoodleAction* action = back ? _history->undo(canvasPixels()) : _history->redo(canvasPixels());
    // Calls showBackdrop() and not chooseBackdrop(), which would record the step as a new action.
    // For a change from 2 to 4, undo shows 2 and redo shows 4.
    if (action && action->kind == DoodleAction::Kind::Backdrop)
        showBackdrop(back ? action->previousBackdrop : action->backdrop);
    updateHistoryButtons();
}

void ShareScene::updateHistoryButtons() {
    if (_undoButton) _undoButton->setEnabled(_history && _history->canUndo() && !isReopening());
    if (_redoButton) _redoButton->setEnabled(_history && _history->canRedo() && !isReopening());
}

// The recorded way to change the backdrop. The same number or a missing picture returns early, so
// the history gets no step that changes nothing.
void ShareScene::chooseBackdrop(int number) {
    if (number == _backdropNumber || !Util::getUITexture(backdropPicture(number))) return;
    // Ends an open stroke first, so it is recorded before the backdrop change and undo takes the
    // two back in the right order.
    if (_doodleCanvas) _doodleCanvas->finishStroke();
    // Kept now, because showBackdrop() overwrites the number.
    const int previous = _backdropNumber;
    showBackdrop(number);
    record(DoodleAction::backdropChange(previous, number));
}

// Changes the picture without recording it. If the texture cannot be had, the old backdrop and its
// number both stay, so the two still agree.
void ShareScene::showBackdrop(int number) {
    if (engine::Texture2D* texture = Util::getUITexture(backdropPicture(number))) {
        const int left = _backdropNumber;
        // The sprite must switch to the new texture before the removal below, which drops the old
        // one only if nothing uses it any more.
        _backdrop->setTexture(texture);
        placeBackdrop(_backdrop);
        _backdropNumber = number;
        // Not two full-screen pictures kept for one shown: the backdrop left is decoded again if chosen
        // again.
        if (left != number)
            engine::TextureCache::getInstance().removeIfUnused(Util::getUIFilePath(backdropPicture(left)));
    }
}

// Runs the command stored in the button with the whole menu disabled; lockMenu() then starts the
// timer that enables it again, so a double tap counts once.
void ShareScene::menuCallback(engine::Ref* sender) {
    _buttonMenu->setEnabled(false);
    switch (commandOf(sender)) {
    case kBackdrop:
        // The mask gives 0 to 3 and the addition 1 to 4: a random 6 becomes 2, then backdrop 3. If
        // that one is already shown, nothing changes.
        chooseBackdrop(int(engine::Random::arc4random() & 3) + 1);
        break;
    case kPens:
        _pensPanel->setVisible(!_pensPanel->isVisible());
        break;
    case kEraser:
        // The eraser is a pen type of the canvas, not one of the six pens, so _currentPen keeps
        // its value.
        setCanvasPen(PenTypeEraser, "");
        _pensPanel->setVisible(false);
        break;
    case kPrevious:
        backPreScene();
        break;
    default:
        break;
    }
    lockMenu();
}

void ShareScene::lockMenu() {
    scheduleOnce([this](float) { enableMenu(); }, "ShareScene::enableMenu", kMenuLockSeconds);
}

void ShareScene::enableMenu() {
    _buttonMenu->setEnabled(!isReopening());
}

// Remembers the pen and either sets it at once (the pencil has no swatches) or opens the picker,
// whose choice arrives in onGridItemClick(). The range check protects the lookups by pen index.
void ShareScene::clickPens(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || item->getTag() < 0 || item->getTag() >= kPenCount) return;
    // Stored before the picker opens, because onGridItemClick() is told only the swatch, not the
    // pen it belongs to.
    _currentPen = item->getTag();
    engine::log("-----------ShareScene clickPens  tag is %d", _currentPen);
    if (_currentPen == kPencil) {
        choosePencil();
        return;
    }
    if (PensLayer* picker = penPicker()) picker->show(this, penName(_currentPen), this);
}

// Sets colour, opacity and brush scale as well as the type, since the pen used before and the
// slider may have changed them all.
void ShareScene::choosePencil() {
    if (_doodleCanvas) {
        setCanvasPen(PenTypePlain, "");
        _doodleCanvas->setMainColor({0, 0, 0});
        _doodleCanvas->setMainOpacity(255);
        _doodleCanvas->setBrushScale(1.0f);
    }
    _pensPanel->setVisible(false);
}

// The swatch index means something only together with _currentPen: for the magic pen it picks a
// brush picture, for the others an entry in the pen info. The picker and the panel close even when
// there is no canvas to draw on.
void ShareScene::onGridItemClick(engine::Ref*, int index) {
    if (_penPicker) _penPicker->dismiss();
    _pensPanel->setVisible(false);
    if (!_doodleCanvas) return;
    if (_currentPen == kMagicPen)
        chooseMagicPen(index);
    else
        chooseColouredPen(index);
}

void ShareScene::chooseMagicPen(int index) {
    char name[128];
    // Indices start at 0 and file names at 1: index 0 gives magic_pen_1.png.
    std::snprintf(name, sizeof name, "share/doodles/magic_pen/magic_pen_%d.png", index + 1);
    engine::log("-------------PaintScene ongridItemClick magicPen path is %s", name);
    setCanvasPen(PenTypeMagic, Util::getUIFilePath(name));
}

// Looks the swatch up under the pen's name and applies its colours. A missing table, pen or entry
// becomes a null that one check catches, before anything on the canvas has changed, so the pen is
// never left half set.
void ShareScene::chooseColouredPen(int index) {
    const char* pen = penName(_currentPen);
    const engine::Array* swatches = _penInfo ? _penInfo->arrayForKey(pen) : nullptr;
    auto* entry =
        swatches ? dynamic_cast<const engine::Dictionary*>(swatches->objectAtIndex(size_t(index))) : nullptr;
    const engine::String* penText = entry ? entry->stringForKey("pen") : nullptr;
    const engine::String* strokeText = entry ? entry->stringForKey("stroke") : nullptr;
    if (penText) engine::log("-------------PaintScene ongridItemClick penColor is %s", penText->getCString());
    if (strokeText)
        engine::log("-------------PaintScene ongridItemClick strokeColor is %s", strokeText->getCString());

    // Highlighters use only the stroke colour, bicolor uses both, and chalk and watercolour use
    // only the pen colour.
    const bool usesStroke = _currentPen == kHighlighters || _currentPen == kBicolor;
    const bool usesPen = _currentPen != kHighlighters;
    if (!entry || (usesPen && !penText) || (usesStroke && !strokeText)) {
        engine::log("ShareScene: the pen info lacks %s swatch %d or its colours; the pen stays as it was",
                    pen, index + 1);
        return;
    }
    PenType type = PenTypePlain;
    // Opaque white is what the highlighters keep as main colour, as they read no pen colour.
    engine::Color4B main{255, 255, 255, 255};
    switch (_currentPen) {
    case kHighlighters:
        type = PenTypeHighlighter;
        break;
    case kBicolor:
        type = PenTypeBicolor;
        break;
    case kChalk:
        type = PenTypeChalk;
        break;
    default:
        type = PenTypePlain;
        break;
    }
    if (usesPen) main = Color4BFromString(penText->getCString());
    // Comes before the colours: it ends a stroke still being drawn, which would otherwise change
    // colour halfway.
    setCanvasPen(type, "");
    if (usesStroke) {
        const engine::Color4B stroke = Color4BFromString(strokeText->getCString());
        _doodleCanvas->setSecondColor(rgbOf(stroke));
        _doodleCanvas->setSecondOpacity(stroke.a);
    }
    _doodleCanvas->setMainColor(rgbOf(main));
    _doodleCanvas->setMainOpacity(main.a);
}

// A stroke another finger is drawing ends before the pen changes, so every recorded stroke has one pen.
void ShareScene::setCanvasPen(PenType type, const std::string& brushPath) {
    if (!_doodleCanvas) return;
    _doodleCanvas->finishStroke();
    _doodleCanvas->setPenType(type, brushPath, "");
}

// The slider counts in hundredths: 50 halves the brush and 100 is the scale the pencil starts
// with.
void ShareScene::SliderClick(float value) {
    if (_doodleCanvas) _doodleCanvas->setBrushScale(value / 100);
}

// Draws the scene into a texture the size of the frame and hands it over for saving. The menu is
// locked before the work starts and released by the timer whether or not a texture could be made.
void ShareScene::savePhoto(engine::Ref*) {
    _buttonMenu->setEnabled(false);
    playSound("button_camera.mp3");
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
    engine::RefPtr<engine::RenderTexture> photo = engine::RenderTexture::create(width, height);
    if (photo) {
        // A stroke another finger is still drawing goes into the photo whole, and so into its recipe.
        if (_doodleCanvas) _doodleCanvas->finishStroke();
        // Only the scene's own content: whatever shows over it (buttons, a message card) stays out.
        photo->begin();
        // Background first, then content, so that the model and the doodles cover the backdrop as
        // they do on the screen.
        _bgLayer->visit();
        _contentLayer->visit();
        photo->end();
        // The photo's pixels stay in the canvas they were drawn in: no second copy of the frame, and none
        // kept once it is saved.
        engine::RefPtr<engine::Image> picture = photo->imageInPlace();
        // The listener must hear of the picture here, because the next step moves it away.
        if (picture && _photoListener) _photoListener(*picture);
        // The frame is not held up by encoding and syncing; "saved" shows once the photo is durable, and
        // only then is its recipe written beside it.
        AlumnAdapter::startSaving(std::move(picture), recipeWriter());
    } else {
        engine::log("ShareScene::savePhoto: no canvas of %d x %d for the photo", width, height);
    }
    lockMenu();
}

AlumnAdapter::Settled ShareScene::recipeWriter() const {
    if (_look.empty()) {
        engine::log("ShareScene: the look is not known, the photo gets no recipe");
        return nullptr;
    }
    PhotoRecipe recipe;
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    recipe.frameWidth = static_cast<int>(frame.width);
    recipe.frameHeight = static_cast<int>(frame.height);
    recipe.look = _look;
    if (_history) recipe.actions = _history->getActions();
    // By value: the scene may be gone by the time the photo settles. The snapshot's pixels stay where they
    // are: the image keeps its canvas alive, and nothing draws into it again.
    engine::RefPtr<engine::Image> snapshot = _snapshot ? _snapshot->imageInPlace() : nullptr;
    std::shared_ptr<const DoodleCopy> doodles = copyDoodles();
    return
        [recipe = std::move(recipe), snapshot = std::move(snapshot), doodles](const std::string& photoPath) {
            if (photoPath.empty()) return;
            // Encoding the snapshot and the doodles and hashing the photo are work queue jobs: the worker
            // reads the snapshot through a plain pointer while the reference stays with the game thread's
            // half.
            const engine::Image* pixels = snapshot.get();
            engine::WorkQueue::getInstance().post(
                [photoPath, recipe, pixels, doodles] {
                    std::optional<KeptDoodles> kept;
                    if (doodles)
                        kept = KeptDoodles::of(doodles->pixels.data(), doodles->width, doodles->height,
                                               uint32_t(recipe.actions.size()), doodles->steps);
                    RecipeFile::write(photoPath, recipe, pixels, kept ? &*kept : nullptr);
                },
                [snapshot] {});
        };
}

// The base canvas goes on changing after the photo: its pixels are copied, and the undo steps that are kept.
std::shared_ptr<const ShareScene::DoodleCopy> ShareScene::copyDoodles() const {
    if (!_doodleCanvas || !_history) return nullptr;
    const engine::Texture2D& base = *_doodleCanvas->getBaseCanvas()->getTexture();
    auto copy = std::make_shared<DoodleCopy>();
    copy->width = base.getPixelsWide();
    copy->height = base.getPixelsHigh();
    const auto* pixels = reinterpret_cast<const uint32_t*>(base.getPixels());
    copy->pixels.assign(pixels, pixels + size_t(copy->width) * size_t(copy->height));
    copy->steps = KeptDoodles::newestSteps(_history->getChanges());
    return copy;
}

// The photo's snapshot and doodles are shown at once; until they are in, the snapshot is transparent and
// the canvas empty.
struct ShareScene::Kept {
    // Read by the worker; its actions are taken on the game thread once it is done.
    PhotoRecipe recipe;
    bool snapshotWanted = false, doodlesWanted = false;
    engine::RefPtr<engine::Texture2D> snapshot;
    std::optional<KeptDoodles> doodles;
    // The doodles' canvas unpacked.
    std::vector<uint32_t> canvas;
};

void ShareScene::reopen(const PhotoRecipe& recipe, Photographer photographLook) {
    auto kept = std::make_shared<Kept>();
    kept->recipe = recipe;
    kept->snapshotWanted = RecipeFile::hasSnapshot(recipe);
    kept->doodlesWanted = _doodleCanvas && RecipeFile::hasDoodles(recipe);
    if (kept->snapshotWanted)
        addShotNode(engine::RenderTexture::create(recipe.frameWidth, recipe.frameHeight));
    else if (photographLook)
        addShotNode(photographLook());
    if (kept->doodlesWanted) {
        const auto last =
            std::find_if(recipe.actions.rbegin(), recipe.actions.rend(),
                         [](const DoodleAction& a) { return a.kind == DoodleAction::Kind::Backdrop; });
        if (last != recipe.actions.rend()) showBackdrop(last->backdrop);
    } else {
        replayDoodles(recipe.actions);
    }
    if (!kept->snapshotWanted && !kept->doodlesWanted) return;
    _awaitingKept = true;
    _photographLook = std::move(photographLook);
    lockWhileReopening();
    engine::WorkQueue::getInstance().post(
        [kept] { readKept(*kept); },
        [share = engine::RefPtr<ShareScene>(this), kept] { share->takeKept(*kept); });
}

// On the work queue: touches nothing of the scene.
void ShareScene::readKept(Kept& kept) {
    if (kept.snapshotWanted) {
        engine::RefPtr<engine::Image> picture = RecipeFile::readSnapshot(kept.recipe);
        kept.snapshot = engine::adopt(new engine::Texture2D());
        if (!picture || !kept.snapshot->initWithImage(picture.get())) kept.snapshot = nullptr;
    }
    if (kept.doodlesWanted) {
        kept.doodles = RecipeFile::readDoodles(kept.recipe);
        if (kept.doodles) kept.canvas = kept.doodles->canvas.unpack();
    }
}

void ShareScene::takeKept(Kept& kept) {
    _awaitingKept = false;
    engine::Texture2D* shown = _snapshot ? _snapshot->getTexture() : nullptr;
    if (kept.snapshotWanted && kept.snapshot && shown &&
        kept.snapshot->getPixelsWide() == shown->getPixelsWide() &&
        kept.snapshot->getPixelsHigh() == shown->getPixelsHigh()) {
        std::memcpy(shown->getPixels(), kept.snapshot->getPixels(),
                    size_t(shown->getStride()) * size_t(shown->getPixelsHigh()));
        // Written past the snapshot's renderer: all of it is drawn now.
        _snapshot->getRenderer()->markAllDrawn();
    } else if (kept.snapshotWanted && _photographLook) {
        if (engine::RenderTexture* shot = _photographLook()) addShotNode(shot);
    }
    if (kept.doodlesWanted && !restoreDoodles(kept)) {
        showBackdrop(_model);
        replayDoodles(std::move(kept.recipe.actions));
    }
    _photographLook = nullptr;
    // Let go here, not on the worker, whichever of the two lets go of the job last.
    kept.snapshot = nullptr;
    kept.doodles.reset();
    kept.canvas = {};
    enableMenu();
    updateHistoryButtons();
}

bool ShareScene::restoreDoodles(Kept& kept) {
    engine::RenderTexture* base = _doodleCanvas->getBaseCanvas();
    const int width = base->getTexture()->getPixelsWide(), height = base->getTexture()->getPixelsHigh();
    if (!kept.doodles || !kept.doodles->canvas.fits(width, height) ||
        kept.doodles->actionCount != kept.recipe.actions.size() ||
        kept.canvas.empty() != kept.doodles->canvas.isEmpty())
        return false;
    if (!_history->restore(std::move(kept.recipe.actions), std::move(kept.doodles->steps))) return false;
    kept.doodles->canvas.applyUnpacked(kept.canvas, canvasPixels(), width, height);
    // Written past the canvas's renderer: the eraser must see those pixels as drawn.
    base->getRenderer()->markAllDrawn();
    return true;
}

void ShareScene::replayDoodles(std::vector<DoodleAction> actions) {
    _replay = std::move(actions);
    _nextReplay = 0;
    if (isRunning() && isReplaying()) schedule([this](float) { replaySome(); }, kReplayKey);
    lockWhileReopening();
}

void ShareScene::lockWhileReopening() {
    _buttonMenu->setEnabled(!isReopening());
    updateHistoryButtons();
}

// A share of the actions each frame, so that a long afternoon of doodling comes back stroke by stroke on a
// screen that keeps moving; touches and buttons wait until the last one is drawn. The share is counted in
// work, not time, so every machine draws the same actions in the same frame; a stroke is never cut.
void ShareScene::replaySome() {
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    const double share = replayDiagonalsPerFrame * std::hypot(double(frame.width), double(frame.height));
    double spent = 0;
    do {
        spent += replayCost(_replay[_nextReplay]);
        replay(_replay[_nextReplay++]);
    } while (isReplaying() && spent + replayCost(_replay[_nextReplay]) <= share);
    if (isReplaying()) return;
    _replay.clear();
    _nextReplay = 0;
    unschedule(kReplayKey);
    enableMenu();
    updateHistoryButtons();
}

// A backdrop decodes a whole picture: a frame's share of its own. Every action costs at least a pixel, so a
// share of 0 draws one a frame.
double ShareScene::replayCost(const DoodleAction& action) const {
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    if (action.kind == DoodleAction::Kind::Backdrop)
        return std::max(1.0, replayDiagonalsPerFrame * std::hypot(double(frame.width), double(frame.height)));
    return 1 + PhotoRecipe::travelOf(action, int(frame.width), int(frame.height)) +
           kMagicStampCost * double(action.stampScales.size());
}

// A backdrop goes through chooseBackdrop() and is thus recorded anew, with the one shown at that
// moment as its previous; a stroke is left to the canvas.
void ShareScene::replay(const DoodleAction& action) {
    if (action.kind == DoodleAction::Kind::Backdrop)
        chooseBackdrop(action.backdrop);
    else if (_doodleCanvas)
        _doodleCanvas->replay(action);
}

void ShareScene::backPreScene() {
    playSound("button_previous.mp3");
    leave();
}

void ShareScene::leave() {
    if (_leaving) return;
    // Set before the pop, so a second call returns above.
    _leaving = true;
    engine::Director::getInstance()->popScene();
}

void ShareScene::onEnter() {
    MyScene::onEnter();
    // Carries on from _nextReplay, so a replay cut short when the scene left the stage resumes
    // where it stopped.
    if (isReplaying()) schedule([this](float) { replaySome(); }, kReplayKey);
    if (SoundUtil::getInstance()->isEnabled())
        SoundUtil::getInstance()->playBackgroundMusic("Sounds/show.mp3");
}

void ShareScene::onExit() {
    MyScene::onExit();
    // Releases the scene's hold on the picker and its large pictures; penPicker() makes another
    // when one is needed.
    _penPicker = nullptr;
    _penInfo = nullptr;
}
