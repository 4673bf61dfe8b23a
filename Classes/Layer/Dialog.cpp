/*
 * Shows a question on a panel over a dimmed screen and reports the answer to a DialogCallback.
 * build() creates all the parts and lets the panel grow in; a tap locks the buttons, shrinks the
 * panel and then runs onBack() or dismiss(). Both end in close(), which removes the dialog before
 * it reports.
 */
#include "Classes/Layer/Dialog.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Global.h"
#include "Classes/Layer/DialogCallback.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"

namespace {

const engine::Color3B kTextColour{255, 255, 218};

bool highResolution() {
    return resourceType == 1;
}

} // namespace

Dialog* Dialog::create(const engine::Size& size, void* userData, int type) {
    auto dialog = engine::adopt(new Dialog());
    return dialog->build(size, userData, type) ? engine::autoreleased(dialog) : nullptr;
}

bool Dialog::build(const engine::Size& size, void* userData, int type) {
    _type = type;
    _size = size;
    // Only passed back to the callback; the dialog neither reads what it points to nor frees it.
    _choiceData = userData;
    if (!initWithColor(engine::Color4B{0, 0, 0, 150})) return false;
    // Only the font sizes are chosen here; the caller must pass a size already doubled for high
    // resolution.
    const bool hd = highResolution();

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Fully transparent: it is there so that background, texts and buttons scale as one.
    _panel = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, size.width, size.height);
    // A layer ignores its anchor by default, which would put the panel's corner, not its middle,
    // at the centre of the screen.
    _panel->ignoreAnchorPointForPosition(false);
    _panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _panel->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    _panel->setScale(0.1f);
    addChild(_panel);

    // Cut at 50 and 100 on both axes, so the corners keep their size while the rest stretches: a
    // 600 x 330 dialog gets a middle of 500 x 230.
    _background = engine::Scale9Sprite::create(Util::getUIFilePath("dialog_bg.png"),
                                               engine::Rect(0, 0, 150, 150), engine::Rect(50, 50, 50, 50));
    _background->setPreferredSize(size);
    _background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _background->setPosition(size.width * 0.5f, size.height * 0.5f);
    _panel->addChild(_background);

    _titleLabel = engine::Label::create("", kFont, hd ? 80 : 40);
    _titleLabel->setPosition(size.width * 0.5f, _background->getContentSize().height * 0.9f);
    _background->addChild(_titleLabel);

    _contentLabel =
        engine::Label::create("", kFont, hd ? 60 : 30, engine::Size(size.width * 0.8f, size.height * 0.8f));
    // Anchored at the top centre, so the position set in refreshPosition is the text's upper edge.
    _contentLabel->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    _contentLabel->setColor(kTextColour);
    _background->addChild(_contentLabel);

    std::vector<engine::MenuItem*> buttons{makeButton("dialog_btn_yes.png", kPositiveTag, _positiveLabel)};
    // A one-button dialog has no negative button and so no negative label.
    if (type != 1) buttons.push_back(makeButton("dialog_btn_no.png", kNegativeTag, _negativeLabel));
    engine::Menu* buttonMenu = engine::Menu::createWithItems(buttons);
    buttonMenu->alignItemsHorizontallyWithPadding(50);
    buttonMenu->setPosition(size.width * 0.5f, size.height * 0.2f);
    _background->addChild(buttonMenu);
    setForwardMenu(buttonMenu);

    _panel->runAction(engine::ScaleTo::create(0.3f, 1.0f));
    // Has to follow the creation of both labels, as it reads the title's height and moves the
    // content.
    refreshPosition();
    return true;
}

// The new label is returned through `label`, which sets the member build() passes in. As a child
// of the button it moves and scales with it.
engine::MenuItem* Dialog::makeButton(const char* picture, intptr_t tag, engine::Label*& label) {
    auto* item = engine::MenuItemImage::create(buttonPicture(picture), grayButtonPicture(picture, 1),
                                               [this](engine::Ref* sender) { onClick(sender); });
    item->setUserData(reinterpret_cast<void*>(tag));
    item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size itemSize = item->getContentSize();
    label = engine::Label::create("", kFont, highResolution() ? 60 : 30, itemSize,
                                  engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setColor(kTextColour);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
    item->addChild(label);
    return item;
}

void Dialog::setContentText(const char* text) {
    _contentLabel->setString(text ? text : "");
    refreshPosition();
}

void Dialog::setPositiveBtnText(const char*) {}

void Dialog::setNegativeBtnText(const char*) {}

void Dialog::setTitleText(const char* text) {
    _titleLabel->setString(text ? text : "");
    refreshPosition();
}

// Puts the content's upper edge below the title: with a height of 330 and a title 40 high, at 264
// - 40 = 224. It runs again after a text change because the title's height can differ.
void Dialog::refreshPosition() {
    _contentLabel->setPosition(_size.width * 0.5f,
                               _size.height * 0.8f - _titleLabel->getContentSize().height);
}

void Dialog::onClick(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A disabled menu means that the dialog is already closing; a second tap would start another
    // shrink and another report.
    if (!button || !_menu || !_menu->isEnabled()) return;
    _menu->setEnabled(false);
    const auto tag = reinterpret_cast<intptr_t>(button->getUserData());
    // Any tag but kNegativeTag counts as yes. The report waits for the 0.2 second shrink, and a
    // dismiss() from outside in that time cancels it, even a yes, and reports no.
    engine::FiniteTimeAction* report = tag == kNegativeTag ? engine::CallFunc::create([this] { dismiss(); })
                                                           : engine::CallFunc::create([this] { onBack(); });
    _panel->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 0), report}));
}

void Dialog::onBack() {
    close(&DialogCallback::onPositiveClick);
}

void Dialog::dismiss() {
    close(&DialogCallback::onNegativeClick);
}

void Dialog::close(void (DialogCallback::*report)(void*)) {
    // The parent's reference may be the last one; the clean-up stops the action that runs this.
    engine::RefPtr<Dialog> keepAlive(this);
    removeFromParentAndCleanup(true);
    // Uses members after the removal, so keepAlive must last beyond this line. The callback finds
    // the dialog already gone from its parent; with no callback the dialog just closes.
    if (_callback) (_callback->*report)(_choiceData);
}
