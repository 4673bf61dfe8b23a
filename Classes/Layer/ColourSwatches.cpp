/*
 * Draws a centred row of round colour buttons and reports the pick of the one tapped. create()
 * makes an empty, hidden row; each show() throws the old swatches away and builds new ones. A tap
 * only calls the callback, so the ring moves when show() is called again with the new choice.
 */
#include "Classes/Layer/ColourSwatches.h"

#include "Classes/utils/Util.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

constexpr int kRingZOrder = 1;
// A pressed swatch shows a little darker.
constexpr uint8_t kPressedShade = 215;

uint8_t shaded(uint8_t channel) {
    // The product is computed as int and cannot overflow: 255 becomes 215, 100 becomes 84, and 0
    // stays 0.
    return uint8_t(channel * kPressedShade / 255);
}

// The tinted disc with its rim over it; an empty sprite (logged) when the pictures are missing.
engine::Sprite* swatchPicture(engine::Color3B colour) {
    engine::Sprite* disc = Util::getUISprite("dress/swatch.png");
    engine::Sprite* rim = Util::getUISprite("dress/swatch_rim.png");
    if (!disc || !rim) {
        engine::log("ColourSwatches: the swatch pictures are missing");
        return engine::Sprite::create();
    }
    disc->setColor(colour);
    // Lines up the rim's lower-left corner with the disc's.
    rim->setAnchorPoint(engine::Vec2());
    rim->setPosition(0, 0);
    disc->addChild(rim);
    return disc;
}

} // namespace

ColourSwatches* ColourSwatches::create(Picked picked) {
    auto* swatches = new ColourSwatches();
    if (!swatches->init(std::move(picked))) {
        swatches->release();
        return nullptr;
    }
    swatches->autorelease();
    return swatches;
}

bool ColourSwatches::init(Picked picked) {
    if (!Node::init()) return false;
    _picked = std::move(picked);
    _menu = engine::Menu::create();
    _menu->setPosition(0, 0);
    addChild(_menu);
    _ring = Util::getUISprite("dress/swatch_on.png");
    if (!_ring) {
        engine::log("ColourSwatches: the picture dress/swatch_on.png is missing");
        _ring = engine::Sprite::create();
    }
    // A child of the row, not of the menu, so it survives show() emptying the menu.
    addChild(_ring, kRingZOrder);
    setVisible(false);
    return true;
}

engine::MenuItem* ColourSwatches::makeSwatch(int pick, engine::Color3B colour) {
    engine::Sprite* pressed = swatchPicture({shaded(colour.r), shaded(colour.g), shaded(colour.b)});
    auto* item = engine::MenuItemSprite::create(swatchPicture(colour), pressed, [this, pick](engine::Ref*) {
        if (_picked) _picked(pick);
    });
    item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return item;
}

void ColourSwatches::show(const std::vector<std::pair<int, engine::Color3B>>& swatches, int chosen) {
    _menu->removeAllChildren();
    // These are bare pointers to the children just removed, so they must go too; _picks shares
    // their indices.
    _items.clear();
    _picks.clear();
    _chosen = chosen;
    // Three swatches start at -68 * 2 / 2 = -68 and stand at -68, 0 and 68. The inner test keeps
    // an empty list from wrapping 0 - 1 round to a huge size.
    const float first = -kPitch * float(swatches.size() - (swatches.empty() ? 0 : 1)) / 2;
    // Stays hidden unless a pick matches, so a choice outside the list shows no ring.
    _ring->setVisible(false);
    for (size_t i = 0; i < swatches.size(); ++i) {
        engine::MenuItem* item = makeSwatch(swatches[i].first, swatches[i].second);
        item->setPosition(first + kPitch * float(i), 0);
        _menu->addChild(item);
        _items.push_back(item);
        _picks.push_back(swatches[i].first);
        if (swatches[i].first == chosen) {
            _ring->setPosition(item->getPosition());
            _ring->setVisible(true);
        }
    }
    setVisible(!swatches.empty());
}

engine::MenuItem* ColourSwatches::itemFor(int pick) const {
    if (!isShowing()) return nullptr;
    for (size_t i = 0; i < _picks.size(); ++i)
        if (_picks[i] == pick) return _items[i];
    return nullptr;
}
