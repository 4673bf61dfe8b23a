/*
 * Builds a toggle button and a row or column of items behind a clipping window, then opens and
 * closes it by moving the items and their background between two stored or computed places. Call
 * create, then the setters, then createMenu once; the menu starts open. A slide sets the busy
 * flag, and only the completion action on the background clears it and changes the open flag. All
 * taps arrive in one callback, which drops them while busy, handles the toggle itself and passes
 * an item's index to the listener.
 */
#include "Classes/Layer/ShrinkMenu.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Global.h"
#include "Classes/Layer/ShrinkMenuCallback.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <cstdarg>

namespace {

const char* const kTogglePicture = "public_btn_set_on.png";
const char* const kSoundItem = "set_btn_sound_on";
const char* const kSoundOffPicture = "set_btn_sound_off.png";
// Passed as the completion's data pointer and read back in actionCallback to tell a finished close
// from a finished open.
const intptr_t kCloseFinished = 1;
const intptr_t kOpenFinished = 2;

} // namespace

ShrinkMenu* ShrinkMenu::create(int orientation) {
    auto menu = engine::adopt(new ShrinkMenu());
    if (menu->initWithColor(engine::Color4B{0, 0, 0, 0})) {
        menu->_items = engine::Array::create();
        menu->_orientation = orientation;
        return engine::autoreleased(menu);
    }
    return nullptr;
}

engine::Sprite* ShrinkMenu::getGray(const std::string& name, int kind) {
    return grayButtonPicture(name, kind);
}

// The arguments must be real `const char*` values, as va_arg cannot check them. A null becomes an
// empty name, because a std::string cannot be built from null.
void ShrinkMenu::createMenu(int count, ...) {
    std::vector<std::string> names;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        const char* name = va_arg(args, const char*);
        names.emplace_back(name ? name : "");
    }
    va_end(args);
    createMenu(names);
}

// The toggle and the items share one callback; the user data set in createMenu tells them apart.
engine::MenuItemImage* ShrinkMenu::makeItem(const std::string& picture) {
    return engine::MenuItemImage::create(buttonPicture(picture), getGray(picture, 1),
                                         [this](engine::Ref* sender) { controlMenuCallback(sender); });
}

void ShrinkMenu::createMenu(const std::vector<std::string>& names) {
    if (names.empty()) {
        engine::log("ShrinkMenu::createMenu without items builds nothing");
        return;
    }
    _clipper = engine::ClippingNode::create();
    addChild(_clipper);
    _background = Util::getUISprite("shrinkbg.png");
    // An empty sprite stands in for a missing picture, because the background also carries the
    // completion action, and opening and closing do nothing without one.
    if (!_background) _background = engine::Sprite::create();
    _background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _clipper->addChild(_background);

    _toggle = makeItem(kTogglePicture);
    // Items carry their index in the same field, so there can be at most 99 of them (0 to 98)
    // before one is taken for the toggle.
    _toggle->setUserData(reinterpret_cast<void*>(kToggleTag));
    const engine::Size t = _toggle->getContentSize();
    _toggle->setPosition(t.width * 0.5f, t.height * 0.5f);
    _toggleMenu = engine::Menu::createWithItem(_toggle);
    _toggleMenu->setPosition(0, 0);
    _toggleMenu->setTouchPriority(kToggleMenuPriority);
    // The toggle's menu hangs on the layer and not in the clipper, so the window never cuts it,
    // and it is drawn over the strip.
    addChild(_toggleMenu);
    // The menu's own size is that of the toggle alone, however long the strip is.
    setContentSize(t);

    for (size_t i = 0; i < names.size(); ++i) {
        engine::MenuItemImage* item = makeItem(names[i] + ".png");
        // Padding goes only along the sliding direction. Downwards with padding 10 and items 60
        // high, the first centre is at -40 and the extent grows to 70; the second is at -110 and
        // the extent is 140; the padding after the loop makes it 150.
        if (_orientation == kDown)
            _extentHeight += _padding;
        else
            _extentWidth += _padding;
        if (names[i] == kSoundItem) {
            // The sound picture is chosen from the global setting as it stands at this moment.
            if (!soundOn) {
                item->setNormalImage(buttonPicture(kSoundOffPicture));
                item->setSelectedImage(getGray(kSoundOffPicture, 1));
            }
            item->setUserObject(engine::String::create("music"));
        }
        item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        const engine::Size s = item->getContentSize();
        const engine::Vec2 place =
            _orientation == kDown ? engine::Vec2(t.width * 0.5f, -_extentHeight - s.height * 0.5f)
                                  : engine::Vec2(_extentWidth + s.width * 0.5f + t.width, t.height * 0.5f);
        item->setPosition(place);
        // Both extents grow for every item, but buildWindow uses only the one along the
        // orientation.
        _extentHeight += s.height;
        _extentWidth += s.width;
        _items->addObject(item);
        // Stored while the item is at its open place, since closing overwrites the node's
        // position.
        _openPositions[item] = place;
    }
    if (_orientation == kDown)
        _extentHeight += _padding;
    else
        _extentWidth += _padding;
    // Needs the finished extents, so it comes after the loop and the last padding.
    buildWindow(t.width, t.height);

    std::vector<engine::MenuItem*> list;
    for (const auto& object : *_items) list.push_back(static_cast<engine::MenuItem*>(object.get()));
    _itemsMenu = engine::Menu::createWithItems(list);
    _itemsMenu->setPosition(0, 0);
    _itemsMenu->setTouchPriority(kItemsMenuPriority);
    _clipper->addChild(_itemsMenu);
}

// Lays the background's far edge on the end of the strip and cuts the window from the toggle's
// middle to that edge. To the right, with a toggle 80 wide, a strip of 300 and a background 340
// wide, the background's centre is at 210, and both it and the window span 40 to 380.
void ShrinkMenu::buildWindow(float tw, float th) {
    const float w = _extentWidth, h = _extentHeight;
    const float bw = _background->getContentSize().width, bh = _background->getContentSize().height;
    std::vector<engine::Vec2> corners;
    if (_orientation == kRight) {
        _background->setPosition(tw + w - bw * 0.5f, th * 0.5f);
        _clipper->setContentSize(engine::Size(tw * 0.5f + w, th));
        corners = {{tw * 0.5f, -th}, {tw + w, -th}, {tw + w, th}, {tw * 0.5f, th}};
    } else {
        _background->setPosition(tw * 0.5f, bh * 0.5f - h);
        _clipper->setContentSize(engine::Size(tw, th * 0.5f + h));
        // Downwards, a toggle 80 high and a strip of 150 give a window from -150 up to 40, the
        // toggle's middle.
        corners = {{0, -h}, {tw, -h}, {tw, th * 0.5f}, {0, th * 0.5f}};
    }
    _openPositions[_background] = _background->getPosition();
    engine::DrawNode* stencil = engine::DrawNode::create();
    const engine::Color4F white{1, 1, 1, 1};
    // Only the polygon's shape matters: the clipper shows its children inside it, and the white
    // itself is not seen.
    stencil->drawPolygon(corners, white, 1, white);
    _clipper->setStencil(stencil);
}

std::vector<engine::Node*> ShrinkMenu::slidingNodes() const {
    std::vector<engine::Node*> nodes;
    if (!_items) return nodes;
    for (const auto& object : *_items) nodes.push_back(static_cast<engine::Node*>(object.get()));
    if (_background) nodes.push_back(_background);
    return nodes;
}

// Puts the node's near edge on the window's border at the toggle's middle, so it is just out of
// sight. Downwards, with the toggle's centre at 40, an item 60 high gets its centre at 70 and
// spans 40 to 100.
engine::Vec2 ShrinkMenu::closedPlace(engine::Node* node) const {
    const engine::Vec2 t = _toggle ? _toggle->getPosition() : engine::Vec2();
    const engine::Size s = node->getContentSize();
    return _orientation == kRight ? engine::Vec2(t.x - s.width * 0.5f, t.y)
                                  : engine::Vec2(t.x, t.y + s.height * 0.5f);
}

engine::Vec2 ShrinkMenu::openPlace(engine::Node* node) const {
    auto found = _openPositions.find(node);
    // A node without a stored place stays where it is.
    return found == _openPositions.end() ? node->getPosition() : found->second;
}

engine::MoveTo* ShrinkMenu::getAction(engine::Node* node) {
    return engine::MoveTo::create(_duration, closedPlace(node));
}

engine::FiniteTimeAction* ShrinkMenu::completion(intptr_t data) {
    return engine::CallFuncND::create([this](engine::Node* node, void* d) { actionCallback(node, d); },
                                      reinterpret_cast<void*>(data));
}

void ShrinkMenu::doClose() {
    if (!_open || !_background) return;
    // The nodes jump at once, but `_open` stays true and taps are dropped until the completion
    // action has run.
    _busy = true;
    for (engine::Node* node : slidingNodes()) node->setPosition(closedPlace(node));
    // Hidden items must not take taps where they lie outside the window.
    _itemsMenu->setTouchEnabled(false);
    _background->runAction(engine::Sequence::create({completion(kCloseFinished)}));
}

void ShrinkMenu::doCloseWithDuration() {
    // Does nothing when already closed or not yet built. The listener hears of it as the slide
    // starts, not when it ends; the items' touches are left to the caller.
    if (!_open || !_background) return;
    slide(false);
    listener().onClosing();
}

void ShrinkMenu::doOpenWithDuration() {
    if (_open || !_background) return;
    slide(true);
    listener().onOpening();
}

void ShrinkMenu::slide(bool opening) {
    _busy = true;
    for (engine::Node* node : slidingNodes()) {
        engine::FiniteTimeAction* move =
            opening ? engine::MoveTo::create(_duration, openPlace(node)) : getAction(node);
        // All moves last equally long, so one completion, on the background, stands for the end of
        // them all.
        if (node == _background)
            node->runAction(
                engine::Sequence::create({move, completion(opening ? kOpenFinished : kCloseFinished)}));
        else
            node->runAction(move);
    }
}

void ShrinkMenu::actionCallback(engine::Node*, void* data) {
    // The only place where the busy flag is cleared and the open state changes.
    _busy = false;
    _open = reinterpret_cast<intptr_t>(data) != kCloseFinished;
}

ShrinkMenuCallback& ShrinkMenu::listener() const {
    // One shared silent listener spares the callers a null check.
    static ShrinkMenuCallback::Nobody nobody;
    return _listener ? *_listener : nobody;
}

void ShrinkMenu::controlMenuCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // Taps during a slide are dropped, for the toggle and the items alike, so a second slide
    // cannot start over the first.
    if (_busy || !node) return;
    const auto data = reinterpret_cast<intptr_t>(node->getUserData());
    if (data == kToggleTag) {
        if (_open) {
            doCloseWithDuration();
            _itemsMenu->setTouchEnabled(false);
        } else {
            // Switched on before the slide, though the busy check still holds back the items until
            // they have arrived.
            _itemsMenu->setTouchEnabled(true);
            doOpenWithDuration();
        }
        return;
    }
    // The data is the item's place in the list given to createMenu: the third name reports 2.
    listener().onMenuClick(static_cast<int>(data), sender);
}
