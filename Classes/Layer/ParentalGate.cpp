// The gate is a modal layer like the dialog: it claims every touch and forwards them to its keypad. Its words
// come from the language table; the keys show digits, which read the same in every language.
#include "Classes/Layer/ParentalGate.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/KeypadDispatchCenter.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

namespace {

// Lets open find a gate that already stands in the parent.
constexpr int kGateTag = 7301;
const engine::Size kPanelSize(560, 760);
const engine::Color3B kTextColour{255, 255, 218};
const engine::Color3B kDigitColour{91, 58, 79};
// Key centres in the panel: three columns, and a last row holding only the 0 in the middle.
constexpr float kKeyColumns[] = {160, 280, 400};
constexpr float kKeyRows[] = {421, 306, 191, 76};

std::string text(const std::string& key) {
    std::string value = DataManager::sharedDataManager()->getLanguage(key, Util::getLanguageType());
    Util::replaceStr(value, "\r\n", "\n");
    return value;
}

// The words are centred in `box`, shrunk where a language's words would not fit it.
engine::Label* addLabel(engine::Node* parent, const std::string& words, float size, engine::Vec2 at,
                        engine::Size box) {
    engine::Label* label = engine::Label::create(words, Dialog::kFont, size, box, engine::TextHAlignment::Center,
                                                 engine::TextVAlignment::Center);
    label->setColor(kTextColour);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

} // namespace

// One count for all gates: each gate is a new object, so a count kept inside it would start afresh
// with every opening.
GateTries& ParentalGate::tries() {
    static GateTries shared;
    return shared;
}

ParentalGate* ParentalGate::create(Passed onPass) {
    // The local reference frees the gate if the build fails; otherwise the autorelease pool holds
    // it until open adds it to the parent.
    auto gate = engine::adopt(new ParentalGate(std::move(onPass)));
    return gate->build() ? engine::autoreleased(gate) : nullptr;
}

void ParentalGate::open(engine::Node* parent, Passed onPass) {
    // A second tap while a gate is up changes nothing: the first gate keeps its own call-back and
    // the new one is dropped.
    if (!parent || parent->getChildByTag(kGateTag)) return;
    if (ParentalGate* gate = create(std::move(onPass)))
        parent->addChild(gate, kZOrder, kGateTag);
    else
        engine::log("ParentalGate: the gate could not be built; nothing behind it opens");
}

bool ParentalGate::build() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 150})) return false;
    // Decided once, before the texts and the keypad, which both look at it. A gate that asks to
    // wait stays that way until it is closed; opening another one asks the count again.
    _resting = !tries().mayTry(Util::getCurrentTime());
    if (_resting)
        engine::log("ParentalGate: too many wrong answers within a minute; it asks to wait");
    else
        askQuestion();
    engine::Node* panel = addPanel();
    addTexts(panel);
    addKeypad(panel);
    return true;
}

// Never the question asked last, so a wrong guess cannot simply be repeated.
void ParentalGate::askQuestion() {
    // Static, so it outlasts the gate and is compared with the question of the next one. The -1
    // entries match no digit, so the first question drawn is always accepted.
    static std::array<int, kDigits> last{-1, -1, -1};
    do {
        // Each digit is drawn by itself, so repeats and a leading zero occur, as in 0 0 7.
        for (int& digit : _question) digit = int(engine::Random::arc4random() % 10);
    } while (_question == last);
    last = _question;
    engine::log("ParentalGate: asks for %d %d %d", _question[0], _question[1], _question[2]);
}

engine::Node* ParentalGate::addPanel() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create(
        Util::getUIFilePath("dialog_bg.png"), engine::Rect(0, 0, 150, 150), engine::Rect(50, 50, 50, 50));
    panel->setPreferredSize(kPanelSize);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    addChild(panel);
    if (engine::Sprite* lock = Util::getUISprite("gate/lock.png")) {
        // Centred on the panel's top edge, so half of the lock stands out above it.
        lock->setPosition(kPanelSize.width * 0.5f, kPanelSize.height);
        panel->addChild(lock);
    }
    return panel;
}

void ParentalGate::addTexts(engine::Node* panel) {
    const float middle = kPanelSize.width * 0.5f;
    // Between the lock above and the keys below: the title, the prompt, the numbers (on two lines where
    // their words are long) and the entry dots, each in a band of its own.
    addLabel(panel, text("gate_title"), 40, {middle, 670}, {460, 56});
    // While resting there are only the title and the request to wait. The dots are not made then,
    // which is fine because typeDigit returns before showEntered would use them.
    if (_resting) {
        _words = addLabel(panel, text("gate_wait"), 34, {middle, 420}, {480, 240});
        return;
    }
    addLabel(panel, text("gate_prompt"), 30, {middle, 616}, {500, 40});
    // The separator goes before every digit but the first: 4 0 7 becomes the words for 4,
    // separator, the words for 0, separator, the words for 7, each looked up by a key such as
    // gate_digit_4.
    std::string spoken;
    for (int digit : _question) {
        if (!spoken.empty()) spoken += text("gate_separator");
        spoken += text("gate_digit_" + std::to_string(digit));
    }
    _words = addLabel(panel, spoken, 44, {middle, 550}, {520, 88});
    for (int i = 0; i < kDigits; ++i) {
        _dots[size_t(i)] = Util::getUISprite("page_default.png");
        // An empty sprite holds the place of a missing picture, so showEntered has a sprite to
        // work on for every digit.
        if (!_dots[size_t(i)]) _dots[size_t(i)] = engine::Sprite::create();
        // With the middle at 280 the dots stand at 240, 280 and 320.
        _dots[size_t(i)]->setPosition(middle + 40.0f * float(i - 1), 492);
        panel->addChild(_dots[size_t(i)]);
    }
}

void ParentalGate::addKeypad(engine::Node* panel) {
    std::vector<engine::MenuItem*> items;
    // A resting gate gets no digit keys, only the close button below.
    if (!_resting) {
        for (int digit = 0; digit <= 9; ++digit) {
            auto* key = engine::MenuItemImage::create(
                Util::getUISprite("gate/key.png"), grayButtonPicture("gate/key.png", 1),
                [this, digit](engine::Ref*) {
                    SoundUtil::getInstance()->playSound("Sounds/button_common1.mp3", false);
                    typeDigit(digit);
                });
            // Digit 5 gives row 1 and column 1, so its key is at (280, 306). The 0 would not fit
            // this sum and is put in the last row's middle, at (280, 76).
            const int row = digit == 0 ? 3 : (digit - 1) / 3, column = digit == 0 ? 1 : (digit - 1) % 3;
            key->setPosition(kKeyColumns[column], kKeyRows[row]);
            const engine::Size size = key->getContentSize();
            engine::Label* label =
                engine::Label::create(std::to_string(digit), Dialog::kFont, 52, size,
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
            label->setColor(kDigitColour);
            label->setPosition(size.width * 0.5f, size.height * 0.5f + 3);
            key->addChild(label);
            _keys[size_t(digit)] = key;
            items.push_back(key);
        }
    }
    _closeButton = engine::MenuItemImage::create(
        Util::getUISprite("share/doodles/colour/close.png"), nullptr, [this](engine::Ref*) {
            SoundUtil::getInstance()->playSound("Sounds/up_button.mp3", false);
            close();
        });
    _closeButton->setPosition(kPanelSize.width - 36, kPanelSize.height - 36);
    // The close button shares the menu with the keys, because the layer forwards its touches to a
    // single menu.
    items.push_back(_closeButton);
    engine::Menu* keypad = engine::Menu::createWithItems(items);
    keypad->setPosition(0, 0);
    panel->addChild(keypad);
    setForwardMenu(keypad);
}

// Nothing is judged before the third digit: for 4 0 7, typing 4 and 0 only fills two dots, and the
// 7 starts the comparison, in order. finish then sets _finished, so _entered never grows past
// three and the comparison stays within _question.
void ParentalGate::typeDigit(int digit) {
    if (_finished || _resting || digit < 0 || digit > 9) return;
    _entered.push_back(digit);
    showEntered();
    if (_entered.size() < size_t(kDigits)) return;
    finish(std::equal(_entered.begin(), _entered.end(), _question.begin()));
}

void ParentalGate::showEntered() {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Every dot is set from the number of digits typed, so the row is right whatever it showed
    // before.
    for (size_t i = 0; i < _dots.size(); ++i) {
        const char* picture = i < _entered.size() ? "page_active.png" : "page_default.png";
        if (engine::Texture2D* texture = cache.addImage(Util::getUIFilePath(picture)))
            _dots[i]->setTexture(texture);
    }
}

// Either answer closes the gate. After a wrong one another try needs a new gate, and so a new
// question.
void ParentalGate::finish(bool passed) {
    _finished = true;
    if (!passed) {
        // Counted before the gate leaves, so the next gate to be built already takes it into
        // account.
        tries().addWrong(Util::getCurrentTime());
        engine::log("ParentalGate: a wrong answer; the gate closes");
    }
    // The parent's reference may be the last one; the call-back runs after the gate has left.
    engine::RefPtr<ParentalGate> keepAlive(this);
    removeFromParentAndCleanup(true);
    if (passed && _onPass) _onPass();
}

// Leaving without an answer adds no wrong try and does not run the call-back. The reference keeps
// the gate alive until this method is done, as the close button's own action calls it.
void ParentalGate::close() {
    if (_finished) return;
    _finished = true;
    engine::RefPtr<ParentalGate> keepAlive(this);
    removeFromParentAndCleanup(true);
}

void ParentalGate::onEnter() {
    ExtensionLayer::onEnter();
    KeypadDispatchCenter::getInstance()->addDelegate(this);
}

void ParentalGate::onExit() {
    // Taken out when the gate leaves the stage, so the key centre does not keep a pointer to a
    // gate that may be freed next.
    KeypadDispatchCenter::getInstance()->removeDelegate(this);
    ExtensionLayer::onExit();
}
