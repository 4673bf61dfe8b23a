// The pen picker. It claims every touch at -129 and routes each to its close menu or its grid itself, so
// nothing under it hears a touch while it is shown; only the slider, at -138, is asked before it.
#include "Classes/Depends/PensLayer.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Depends/PictureOrEmpty.h"
#include "Classes/Depends/SliderClickCallBack.h"
#include "Classes/Global.h"
#include "Classes/KSVisibleRect.h"
#include "Classes/Layer/GridView.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <cstdio>

namespace {

const char* const kFolder = "share/doodles/colour/";

// Layout numbers are doubled with high-resolution resources.
float res(float normal) {
    // With resourceType 1, res(320) gives 640; with other values it stays 320.
    return resourceType == 1 ? normal * 2 : normal;
}

std::string colourPicture(const std::string& name) {
    return kFolder + name;
}

std::string swatchPicture(const std::string& penName, int number) {
    // For the pen "bicolor" and number 3 this gives
    // share/doodles/colour/bicolor/icon_bicolor_3.png. A path longer than 255 characters is cut
    // off.
    char name[256];
    std::snprintf(name, sizeof name, "share/doodles/colour/%s/icon_%s_%d.png", penName.c_str(),
                  penName.c_str(), number);
    return name;
}

} // namespace

PensLayer* PensLayer::create() {
    return engine::createAutoreleased<PensLayer>();
}

bool PensLayer::init() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 200})) return false;
    addBackdrop();
    addCloseButton();
    addPenFrame();
    addSlider();
    _items = engine::Array::create();
    setTouchPriority(kTouchPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    // show and sliderClick use the slider without a check, so a picker without one must not count
    // as initialised.
    return _slider != nullptr;
}

void PensLayer::addBackdrop() {
    engine::Sprite* backdrop = pictureOrEmpty(colourPicture("bg_colour.png"));
    KSVisibleRect::setPosition(backdrop, res(320), res(480));
    addChild(backdrop, 0);
}

void PensLayer::addCloseButton() {
    auto* close = engine::MenuItemImage::create(buttonPicture(colourPicture("close.png")), nullptr,
                                                [this](engine::Ref* sender) { menuCallback(sender); });
    close->setAnchorPoint(engine::Vec2(1, 0));
    KSVisibleRect::setPosition(close, res(25), res(815), BORDER_RIGHT);
    // The command number itself is stored in the pointer, which must not be dereferenced;
    // menuCallback casts it back to compare.
    close->setUserData(reinterpret_cast<void*>(kCloseCommand));
    _closeMenu = engine::Menu::createWithItem(close);
    _closeMenu->setPosition(0, 0);
    // The picker hands the menu its touches.
    _closeMenu->setTouchEnabled(false);
    addChild(_closeMenu);
}

void PensLayer::addPenFrame() {
    engine::Sprite* frame = pictureOrEmpty(colourPicture("bg_icon.png"));
    KSVisibleRect::setPosition(frame, res(115), res(755));
    addChild(frame);
    _penPicture = pictureOrEmpty(colourPicture("bicolor.png"));
    const engine::Size frameSize = frame->getContentSize();
    _penPicture->setPosition(frameSize.width * 0.5f, frameSize.height * 0.5f);
    frame->addChild(_penPicture);
}

void PensLayer::addSlider() {
    // Fixed package paths: the slider's pictures have no language or resolution variants.
    _slider = engine::ControlSlider::create("UI/share/doodles/colour/sound_volume_1.png",
                                            "UI/share/doodles/colour/sound_volume_1.png",
                                            "UI/share/doodles/colour/sound_volume_2.png");
    if (!_slider) {
        engine::log("PensLayer: the size slider cannot be made");
        return;
    }
    KSVisibleRect::setPosition(_slider, res(410), res(745));
    _slider->setMaximumValue(100);
    _slider->setMinimumValue(0);
    _slider->setTouchPriority(kSliderTouchPriority);
    // Wired after the range is set, so that setting it up does not overwrite the remembered value.
    _slider->setValueChangedCallback([this](engine::Ref* sender) { sliderClick(sender); });
    // Order 20 puts the slider above the swatch grid, which is added later at order 10.
    addChild(_slider, 20, kSliderTag);
}

void PensLayer::setSliderCallback(SliderClickCallBack* callback) {
    // A null keeps the receiver set before, so it cannot be used to clear it.
    if (callback) _sliderCallback = callback;
}

// Fills the one picker anew for the pen `penName`. The order matters: leaving the old parent hides
// the picker, so it is made visible after that, and the swatches must be in _items before the grid
// is built from them.
void PensLayer::show(engine::Node* parent, const std::string& penName, GridViewItemClickCallBack* listener) {
    if (!parent) {
        engine::log("PensLayer: show without a parent");
        return;
    }
    // Shown again before a pending dismiss ran: cancel it by leaving the old parent now.
    if (getParent()) removeFromParentAndCleanup(true);
    setVisible(true);
    _items->removeAllObjects();
    _slider->setValue(_rememberedValue);
    // When the pen has no picture, the frame goes on showing the one before.
    if (engine::Texture2D* texture = Util::getUITexture(colourPicture(penName + ".png")))
        _penPicture->setTexture(texture);
    fillSwatches(penName);
    rebuildGrid(listener);
    setPosition(0, 0);
    parent->addChild(this, kZOrder);
}

void PensLayer::fillSwatches(const std::string& penName) {
    // Picture numbers start at 1 while places in _items start at 0, so the cell at place 4 shows
    // swatch 5.
    for (int number = 1; number <= kSwatchCount; ++number) {
        engine::Sprite* cell = pictureOrEmpty(colourPicture("icon.png"));
        engine::Sprite* swatch = pictureOrEmpty(swatchPicture(penName, number));
        const engine::Size cellSize = cell->getContentSize();
        swatch->setPosition(cellSize.width * 0.5f, cellSize.height * 0.5f);
        cell->addChild(swatch);
        // The cell carries the pen's name, so that whoever is handed the cell can tell which pen
        // it belongs to.
        cell->setUserObject(engine::String::create(penName));
        _items->addObject(cell);
    }
}

void PensLayer::rebuildGrid(GridViewItemClickCallBack* listener) {
    // The grid of the last showing goes first, or two children would share the tag. If no new one
    // can be made, _grid is null, which the touch methods check for.
    removeChildByTag(kGridTag);
    _grid = GridView::create(engine::Size(res(640), res(580)));
    if (!_grid) {
        engine::log("PensLayer: the swatch grid cannot be made");
        return;
    }
    _grid->ignoreAnchorPointForPosition(false);
    _grid->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    KSVisibleRect::setPosition(_grid, 387, 400);
    _grid->setDirection(engine::ScrollView::Direction::Vertical);
    _grid->rowCount = 4;
    _grid->rowGap = res(15);
    _grid->columnGap = res(10);
    _grid->setItemClickCallback(listener);
    addChild(_grid, 10, kGridTag);
    _grid->setContentData(_items.get());
}

// Leaves the parent through an action rather than at once, because the close button calls this
// while finishTouch is still forwarding the touch to the menu and has yet to reset the touch
// state.
void PensLayer::dismiss() {
    runAction(
        engine::Sequence::create({engine::CallFunc::create([this] { removeFromParentAndCleanup(true); })}));
}

// Closed, the picker keeps its sprites for the next showing but not their pictures (its backdrop and the
// swatches are several megabytes); they are decoded again when it shows.
void PensLayer::removeFromParentAndCleanup(bool cleanup) {
    // show makes the picker visible again. The base class is named in the next call because the
    // plain name would call this override without end.
    setVisible(false);
    LayerColor::removeFromParentAndCleanup(cleanup);
    engine::Director::getInstance()->releasePicturesOf(this);
}

void PensLayer::menuCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (item && reinterpret_cast<intptr_t>(item->getUserData()) == kCloseCommand) dismiss();
}

SliderClickCallBack& PensLayer::sliderCallback() const {
    // One shared receiver stands in until a real one is set, so sliderClick needs no null check.
    static SliderClickCallBack::Nobody nobody;
    return _sliderCallback ? *_sliderCallback : nobody;
}

void PensLayer::sliderClick(engine::Ref*) {
    // Remembered here because show puts this value back on the slider each time the picker opens.
    _rememberedValue = _slider->getValue();
    engine::log("--------------------slider value is %f", _rememberedValue);
    sliderCallback().SliderClick(_rememberedValue);
}

void PensLayer::onEnter() {
    // If the picker left its parent in the middle of a touch, the end of that touch may not have
    // reached it. A leftover owner would make touchBegan claim later touches without routing them.
    _touchTarget = kNobody;
    _owningTouch = nullptr;
    LayerColor::onEnter();
}

void PensLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addModalDelegate(this, getTouchPriority());
}

// The first finger down owns the picker until it ends or is cancelled. A second finger is claimed
// too but goes nowhere: with one finger dragging the grid, another on the close button does
// nothing.
bool PensLayer::touchBegan(engine::Touch* touch) {
    if (_owningTouch) return true;
    _owningTouch = touch;
    // The menu is asked before the grid, so the close button wins where they overlap. Its own
    // touch handling is off, which makes this call its way of hearing a touch.
    if (_closeMenu->touchBegan(touch))
        _touchTarget = kCloseMenu;
    else if (_grid && _grid->touchBegan(touch))
        _touchTarget = kGrid;
    else
        _touchTarget = kNobody;
    // Claimed even when neither took it, so that a touch on the bare backdrop does not reach what
    // lies under the picker.
    return true;
}

// Passes one phase of the owning touch to whichever child accepted its beginning. The target stays
// the same for the whole touch, so a drag that starts on the grid and ends over the close button
// still belongs to the grid.
void PensLayer::forward(engine::Touch* touch, void (engine::Layer::*phase)(engine::Touch*)) {
    if (touch != _owningTouch) return;
    if (_touchTarget == kCloseMenu) (_closeMenu->*phase)(touch);
    if (_touchTarget == kGrid && _grid) (_grid->*phase)(touch);
}

void PensLayer::touchMoved(engine::Touch* touch) {
    forward(touch, &engine::Layer::touchMoved);
}

void PensLayer::touchEnded(engine::Touch* touch) {
    finishTouch(touch, &engine::Layer::touchEnded);
}

void PensLayer::touchCancelled(engine::Touch* touch) {
    finishTouch(touch, &engine::Layer::touchCancelled);
}

// Shared by ending and cancelling. The phase is forwarded before the state is cleared, since
// forward needs both the owner and the target.
void PensLayer::finishTouch(engine::Touch* touch, void (engine::Layer::*phase)(engine::Touch*)) {
    forward(touch, phase);
    // Another finger lifting must not release the picker while the owning one is still down.
    if (touch != _owningTouch) return;
    _touchTarget = kNobody;
    _owningTouch = nullptr;
}
