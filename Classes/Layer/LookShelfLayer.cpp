// A modal layer like the dialog and the gate: it claims every touch and forwards them to the shelf's menu,
// or to the question's while one is asked, so nothing under it can be touched by a stray finger.
#include "Classes/Layer/LookShelfLayer.h"

#include "Classes/KeypadDispatchCenter.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/MyScene.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

namespace {

// Sizes before any scaling. The positions below are in the same units, because the panel and the
// question box are scaled as a whole, with all they hold.
const engine::Size kPanelSize(600, 1010);
const engine::Size kQuestionSize(540, 470);
// Card centres in the panel: three columns, four rows.
constexpr float kCardColumns[] = {110, 300, 490};
constexpr float kCardRows[] = {780, 565, 350, 135};
const engine::Vec2 kSwapButton(66, 946);
const engine::Vec2 kCloseButton(564, 974);
const engine::Vec2 kTitle(315, 946);
// The question's pictures and buttons: the old look on the left, the new one on the right, the tick first
// as in every dialog of the game.
const engine::Vec2 kOldPicture(135, 255), kNewPicture(405, 255), kArrow(270, 255);
const engine::Vec2 kYesButton(175, 72), kNoButton(365, 72);
const engine::Color3B kTextColour{255, 255, 218};
constexpr float kMargin = 20;
// Marks the look's picture among a card's children, so that dressCard can take the old one away;
// the next tag does the same for the action running on a card.
constexpr int kCardPictureTag = 31;
constexpr int kCardActionTag = 32;
constexpr const char* kRereadKey = "LookShelfLayer.reread";

std::string text(const char* key) {
    std::string value = DataManager::sharedDataManager()->getLanguage(key, Util::getLanguageType());
    Util::replaceStr(value, "\r\n", "\n");
    return value;
}

void playButtonSound() {
    SoundUtil::getInstance()->playSound("Sounds/button_common1.mp3", false);
}

// A missing picture is logged and an empty sprite takes its place, so the item and its action are
// still made. The grey copy for the pressed state is asked for only when the picture itself was
// found.
engine::MenuItemImage* button(const char* picture, std::function<void()> onTap) {
    engine::Sprite* normal = Util::getUISprite(picture);
    if (!normal) engine::log("LookShelfLayer: the picture %s is missing", picture);
    return engine::MenuItemImage::create(normal ? normal : engine::Sprite::create(),
                                         normal ? MyScene::getGray(picture, 1) : nullptr,
                                         [onTap = std::move(onTap)](engine::Ref*) { onTap(); });
}

// The middle 50 by 50 of the 150 by 150 picture is what stretches, so the corners keep their shape
// at both panel sizes.
engine::Scale9Sprite* panelOf(engine::Size size) {
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create(
        Util::getUIFilePath("dialog_bg.png"), engine::Rect(0, 0, 150, 150), engine::Rect(50, 50, 50, 50));
    if (!panel) return nullptr;
    panel->setPreferredSize(size);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return panel;
}

// A picture placed in its parent, shrunk (never enlarged) to fit the box.
void fitInto(engine::Node* parent, engine::Sprite* picture, engine::Vec2 centre, engine::Size box) {
    if (!picture) return;
    const engine::Size size = picture->getContentSize();
    // The smallest ratio wins: a picture of 300 by 400 in a box of 150 by 230 gives 0.5 and 0.575,
    // so it is scaled by 0.5. An empty picture is left unscaled, as its size would be a divisor of
    // zero.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::min({1.0f, box.width / size.width, box.height / size.height}));
    picture->setPosition(centre);
    parent->addChild(picture);
}

} // namespace

// Goes from bytes to image to texture to sprite, and the first step that fails ends it with null.
// The callers take null as a card or a question without that picture.
engine::Sprite* LookShelfLayer::pictureSprite(const std::vector<uint8_t>& png) {
    if (png.empty()) return nullptr;
    auto image = engine::adopt(new engine::Image());
    if (!image->initWithImageData(png.data(), png.size())) return nullptr;
    auto texture = engine::adopt(new engine::Texture2D());
    if (!texture->initWithImage(image.get())) return nullptr;
    return engine::Sprite::createWithTexture(texture.get());
}

LookShelfLayer::LookShelfLayer(const LookShelf::Contents& contents, LookShelf::Kept current, Mode mode,
                               Actions actions)
    : _contents(contents), _current(std::move(current)), _mode(mode), _actions(std::move(actions)) {}

LookShelfLayer* LookShelfLayer::create(const LookShelf::Contents& contents, LookShelf::Kept current, Mode mode,
                                       Actions actions) {
    // The local reference owns the shelf while it is built, so a failed build frees it on return.
    // A finished one is handed to the autorelease pool and has to be added to a parent to live on.
    auto shelf = engine::adopt(new LookShelfLayer(contents, std::move(current), mode, std::move(actions)));
    if (!shelf->build()) {
        engine::log("LookShelfLayer: the shelf could not be built");
        return nullptr;
    }
    return engine::autoreleased(shelf);
}

// The order matters: the panel comes first as the parent of the rest, the question is added after
// it and so lies above it, and showMode comes last because it writes to the title, the badges and
// the swap button.
bool LookShelfLayer::build() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 150})) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    _panel = addPanel(visible.width, visible.height);
    if (!_panel) return false;
    std::vector<engine::MenuItem*> items;
    for (int place = 0; place < LookShelf::kPlaces; ++place) items.push_back(addCard(place));
    _swapButton = button("looks/swap.png", [this] {
        playButtonSound();
        toggleReplace();
    });
    _swapButton->setPosition(kSwapButton);
    _closeButton = button("share/doodles/colour/close.png", [this] {
        SoundUtil::getInstance()->playSound("Sounds/up_button.mp3", false);
        close();
    });
    _closeButton->setPosition(kCloseButton);
    items.push_back(_swapButton);
    items.push_back(_closeButton);
    _shelfMenu = engine::Menu::createWithItems(items);
    _shelfMenu->setPosition(0, 0);
    _panel->addChild(_shelfMenu);
    // One line between the swap and the close buttons, above the cards: a long title shrinks instead.
    _title = engine::Label::create("", Dialog::kFont, 36, engine::Size(380, 56), engine::TextHAlignment::Center,
                                   engine::TextVAlignment::Center);
    _title->setColor(kTextColour);
    _title->setPosition(kTitle);
    _panel->addChild(_title);
    addQuestion();
    // Touches start with the shelf's menu; ask and answer move them to the question's menu and
    // back.
    setForwardMenu(_shelfMenu);
    showMode();
    return true;
}

// On a visible area of 640 by 960 the ratios are 620/600 and 940/1010, so the panel is scaled by
// about 0.93; a larger area leaves it at 1.
engine::Node* LookShelfLayer::addPanel(float width, float height) {
    engine::Scale9Sprite* panel = panelOf(kPanelSize);
    if (!panel) return nullptr;
    // Shrunk on short screens, so every card stays in sight.
    panel->setScale(
        std::min({1.0f, (width - kMargin) / kPanelSize.width, (height - kMargin) / kPanelSize.height}));
    panel->setPosition(width * 0.5f, height * 0.5f);
    addChild(panel);
    return panel;
}

engine::MenuItem* LookShelfLayer::addCard(int place) {
    engine::MenuItemImage* card = button("looks/empty.png", [this, place] {
        playButtonSound();
        tapPlace(place);
    });
    // Places run along the rows from the top left: place 7 has column 1 and row 2, so it sits at
    // (300, 350). animateCard uses the same sum to bring a card back to rest.
    card->setPosition(kCardColumns[place % 3], kCardRows[place / 3]);
    const engine::Size size = card->getContentSize();
    // Made once and hidden until showMode decides. Its order of 1 keeps it above the look's
    // picture, which dressCard may add anew later. Without the file the entry stays null, and
    // showMode passes over it.
    if (engine::Sprite* badge = Util::getUISprite("looks/badge.png")) {
        badge->setPosition(size.width - 18, size.height - 18);
        badge->setVisible(false);
        card->addChild(badge, 1);
        _swapBadges[size_t(place)] = badge;
    }
    _cards[size_t(place)] = card;
    dressCard(place);
    return card;
}

// Used for the first dressing and after every reread, so it starts by removing the picture of the
// look that was there before; otherwise pictures would pile up on the card.
void LookShelfLayer::dressCard(int place) {
    auto* card = dynamic_cast<engine::MenuItemImage*>(_cards[size_t(place)]);
    if (!card) return;
    card->removeChildByTag(kCardPictureTag, true);
    const std::optional<LookShelf::Kept>& kept = _contents.places[size_t(place)];
    // An unknown place shows a faded card: something may be kept there, so it is not offered as empty.
    const bool unknown = _contents.unknown[size_t(place)];
    // The condition covers both kept and unknown: either gives the filled card, and only a place
    // known to be free gives the empty one.
    const char* picture = kept || unknown ? "looks/card.png" : "looks/empty.png";
    if (engine::Sprite* normal = unknown ? MyScene::getGray(picture, 1) : Util::getUISprite(picture)) {
        card->setNormalImage(normal);
        card->setSelectedImage(MyScene::getGray(picture, 1));
    }
    // Free and unknown places end here, with a background and no look on it.
    if (!kept) return;
    const engine::Size size = card->getContentSize();
    engine::Sprite* look = pictureSprite(kept->picture);
    fitInto(card, look, {size.width * 0.5f, size.height * 0.5f}, {size.width - 24, size.height - 20});
    // Without the tag the next dressing could not find this picture to remove it.
    if (look) look->setTag(kCardPictureTag);
}

// Built once, hidden, together with the shelf. The new look's picture is fixed here, as _current
// stays the same while the shelf is open; only the old picture is filled in later, by ask.
void LookShelfLayer::addQuestion() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    _question = engine::LayerColor::create(engine::Color4B{0, 0, 0, 110});
    _question->setVisible(false);
    addChild(_question);
    engine::Scale9Sprite* box = panelOf(kQuestionSize);
    if (!box) return;
    // Only the width is weighed here: a visible width of 480 gives 460/540, about 0.85.
    box->setScale(std::min(1.0f, (visible.width - kMargin) / kQuestionSize.width));
    box->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    _question->addChild(box);
    // Between the panel's top and the pictures.
    engine::Label* words = engine::Label::create(text("looks_question"), Dialog::kFont, 34,
                                                 engine::Size(kQuestionSize.width - 60, 64),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    words->setColor(kTextColour);
    words->setPosition(kQuestionSize.width * 0.5f, 410);
    box->addChild(words);
    const engine::Size pictureBox(150, 230);
    fitInto(box, pictureSprite(_current.picture), kNewPicture, pictureBox);
    // The old picture changes with the card asked about; a plain sprite holds its place.
    _oldPicture = engine::Sprite::create();
    _oldPicture->setPosition(kOldPicture);
    box->addChild(_oldPicture);
    fitInto(box, Util::getUISprite("looks/arrow.png"), kArrow, {80, 80});
    _yesButton = button("looks/yes.png", [this] { answer(true); });
    _yesButton->setPosition(kYesButton);
    _noButton = button("looks/no.png", [this] { answer(false); });
    _noButton->setPosition(kNoButton);
    // A menu of its own, so that touches can be sent to these two buttons alone while the question
    // is up.
    _questionMenu = engine::Menu::createWithItems({_yesButton, _noButton});
    _questionMenu->setPosition(0, 0);
    box->addChild(_questionMenu);
}

// Works out the title, the badges and the swap button's picture afresh from _mode and _contents,
// so it has to run after either of them changes. A badge shows only while replacing, and only on a
// place that holds a look.
void LookShelfLayer::showMode() {
    const bool replacing = _mode == Mode::Replace;
    _title->setString(text(replacing ? "looks_swap_title" : "looks_title"));
    for (int place = 0; place < LookShelf::kPlaces; ++place)
        if (_swapBadges[size_t(place)])
            _swapBadges[size_t(place)]->setVisible(replacing && _contents.places[size_t(place)]);
    if (auto* swap = dynamic_cast<engine::MenuItemImage*>(_swapButton)) {
        const char* picture = replacing ? "looks/swap_on.png" : "looks/swap.png";
        // If the other picture is missing, the button keeps the one it has.
        if (engine::Sprite* normal = Util::getUISprite(picture)) swap->setNormalImage(normal);
    }
}

// The order of the checks decides: an unknown place is refused before its empty entry could pass
// for a free one, then a kept look is worn in Wear mode. What is left is keeping: a kept place in
// Replace mode, or a free place in either mode.
void LookShelfLayer::tapPlace(int place) {
    if (_finished || _askedPlace >= 0 || place < 0 || place >= LookShelf::kPlaces) return;
    if (_contents.unknown[size_t(place)]) {
        refuse(place);
        return;
    }
    const std::optional<LookShelf::Kept>& kept = _contents.places[size_t(place)];
    if (kept && _mode == Mode::Wear) {
        // The look and the call-back are copied into the function, so it needs nothing from the
        // shelf when it runs after the shelf has left.
        const Look look = kept->look;
        finish([wear = _actions.wear, look] {
            if (wear) wear(look);
        });
        return;
    }
    // Keeping, into this place or over its look: never a second copy of a look on the shelf.
    if (const int there = _contents.find(_current.look); there >= 0) {
        // The look is looked up in the contents as last read; keepHere can still answer
        // AlreadyKept when the shelf has changed since.
        showWhere(there);
        return;
    }
    if (kept)
        ask(place);
    else
        // Nothing is lost by filling an empty place, so it needs no question.
        keepHere(place, std::nullopt);
}

// Hands on what the player believed the place to hold, a look or nothing, so that a place changed
// since then can be reported instead of overwritten. Only Kept closes the shelf; after the other
// outcomes it stays open for another tap.
void LookShelfLayer::keepHere(int place, const std::optional<Look>& replacing) {
    if (!_actions.keepHere) return;
    const LookShelf::Keeping keeping = _actions.keepHere(place, replacing);
    switch (keeping.outcome) {
    case LookShelf::Outcome::Kept:
        finish(nullptr);
        return;
    case LookShelf::Outcome::AlreadyKept:
        // Another game kept it meanwhile.
        reread();
        // The cards were dressed again just before, so the one that bounces already shows the
        // look.
        showWhere(keeping.place);
        return;
    case LookShelf::Outcome::PlaceChanged:
    case LookShelf::Outcome::NoFreePlace:
        reread();
        // It is the tapped card that shakes, now with the picture of what was found there.
        refuse(place);
        return;
    case LookShelf::Outcome::Failed:
        refuse(place);
        return;
    }
}

// Replaces the whole contents, so the cards, then the badges through showMode, must follow. It is
// reached from the timer as well as from keepHere, and once everything could be read the timer is
// stopped.
void LookShelfLayer::reread() {
    if (!_actions.read || _finished) return;
    _contents = _actions.read();
    for (int place = 0; place < LookShelf::kPlaces; ++place) dressCard(place);
    showMode();
    if (!_contents.incomplete) unschedule(kRereadKey);
}

// Grows to 1.15 and back twice in 0.48 seconds, ending at the scale of 1 that a card has at rest.
void LookShelfLayer::showWhere(int place) {
    SoundUtil::getInstance()->playSound("Sounds/look_keep.mp3", false);
    constexpr float kStep = 0.12f, kGrown = 1.15f;
    animateCard(place, engine::Sequence::create({engine::ScaleTo::create(kStep, kGrown),
                                                 engine::ScaleTo::create(kStep, 1),
                                                 engine::ScaleTo::create(kStep, kGrown),
                                                 engine::ScaleTo::create(kStep, 1)}));
}

void LookShelfLayer::refuse(int place) {
    SoundUtil::getInstance()->playSound("Sounds/button_previous.mp3", false);
    constexpr float kStep = 0.06f, kReach = 8;
    animateCard(place, engine::Sequence::create({engine::MoveBy::create(kStep, engine::Vec2(-kReach, 0)),
                                                 engine::MoveBy::create(kStep * 2, engine::Vec2(2 * kReach, 0)),
                                                 engine::MoveBy::create(kStep * 2, engine::Vec2(-2 * kReach, 0)),
                                                 engine::MoveBy::create(kStep, engine::Vec2(kReach, 0))}));
}

// An action stopped halfway leaves the card shifted or enlarged. The shake moves relative to where
// the card is, so without this reset quick taps would push it further and further from its place.
void LookShelfLayer::animateCard(int place, engine::Action* action) {
    engine::MenuItem* card = getCard(place);
    card->stopActionByTag(kCardActionTag);
    card->setScale(1);
    card->setPosition(kCardColumns[place % 3], kCardRows[place / 3]);
    action->setTag(kCardActionTag);
    card->runAction(action);
}

void LookShelfLayer::toggleReplace() {
    // The mode is frozen while a question is up, as the question belongs to Replace.
    if (_finished || _askedPlace >= 0) return;
    _mode = _mode == Mode::Wear ? Mode::Replace : Mode::Wear;
    showMode();
}

// Call it only for a place that holds a look, since the entry is read without a check; tapPlace
// sees to that. Setting _askedPlace first also holds off tapPlace, toggleReplace and the timer's
// reread.
void LookShelfLayer::ask(int place) {
    _askedPlace = place;
    if (engine::Sprite* old = pictureSprite(_contents.places[size_t(place)]->picture)) {
        _oldPicture->setTexture(old->getTexture());
        // The sprite was made without a picture, so it needs the new size along with the texture.
        // The box is the 150 by 230 used for the new look: an old picture of 200 by 460 is scaled
        // by 0.5.
        _oldPicture->setTextureRect(engine::Rect(engine::Vec2(), old->getContentSize()));
        const engine::Size size = old->getContentSize();
        _oldPicture->setScale(std::min({1.0f, 150 / size.width, 230 / size.height}));
        _oldPicture->setVisible(true);
    } else {
        // Hidden, or the picture from an earlier question would stand for this look.
        _oldPicture->setVisible(false);
    }
    _question->setVisible(true);
    _shelfMenu->setEnabled(false);
    setForwardMenu(_questionMenu);
}

// Puts the shelf back in order before it acts, because keepHere may leave the shelf open, and then
// its menu must have the touches again.
void LookShelfLayer::answer(bool replace) {
    if (_finished || _askedPlace < 0) return;
    SoundUtil::getInstance()->playSound("Sounds/up_button.mp3", false);
    const int place = _askedPlace;
    _askedPlace = -1;
    _question->setVisible(false);
    _shelfMenu->setEnabled(true);
    setForwardMenu(_shelfMenu);
    // The look is copied into the optional made for this call, so keepHere may reread and replace
    // _contents while it still holds it. No timed reread ran during the question, so this is the
    // look whose card was asked about.
    if (replace) keepHere(place, _contents.places[size_t(place)]->look);
}

void LookShelfLayer::close() {
    finish(nullptr);
}

void LookShelfLayer::onKeyBack() {
    if (_askedPlace >= 0)
        answer(false);
    else
        close();
}

// The flag is set before anything else, so a second tap or a call made from one of the call-backs
// does nothing. The order is fixed: leave the parent, then closed, then `then`; a null `then` is
// skipped.
void LookShelfLayer::finish(const std::function<void()>& then) {
    if (_finished) return;
    _finished = true;
    // The parent's reference may be the last one; the call-back runs after the shelf has left.
    engine::RefPtr<LookShelfLayer> keepAlive(this);
    removeFromParentAndCleanup(true);
    if (_actions.closed) _actions.closed();
    if (then) then();
}

void LookShelfLayer::onEnter() {
    ExtensionLayer::onEnter();
    // Registered only while on the stage, so that the back key reaches the shelf there; onExit
    // takes it out again.
    KeypadDispatchCenter::getInstance()->addDelegate(this);
    if (_contents.incomplete)
        schedule(
            [this](float) {
                // A reread now could change the look under the question, so this turn is skipped
                // and the next one tries again a second later.
                if (_askedPlace < 0) reread();
            },
            kRereadKey, kRereadSeconds);
}

void LookShelfLayer::onExit() {
    KeypadDispatchCenter::getInstance()->removeDelegate(this);
    ExtensionLayer::onExit();
}
