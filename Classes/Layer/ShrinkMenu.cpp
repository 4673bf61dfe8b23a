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
const intptr_t kCloseFinished = 1;
const intptr_t kOpenFinished = 2;

} // namespace

ShrinkMenu* ShrinkMenu::create(int orientation) {
    auto menu = engine::adopt(new ShrinkMenu());
    if (menu->initWithColor(engine::Color4B{0, 0, 0, 0})) {
        menu->items = engine::Array::create();
        menu->orientation = orientation;
        return engine::autoreleased(menu);
    }
    return nullptr;
}

engine::Sprite* ShrinkMenu::getGray(const std::string& name, int kind) {
    engine::Sprite* sprite = kind == 1 ? quietButtonPicture(name) : Util::getContentSprite(name);
    if (sprite) sprite->setColor(engine::Color3B{166, 166, 166});
    return sprite;
}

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

engine::MenuItemImage* ShrinkMenu::makeItem(const std::string& picture) {
    return engine::MenuItemImage::create(buttonPicture(picture), getGray(picture, 1),
                                         [this](engine::Ref* sender) { controlMenuCallback(sender); });
}

void ShrinkMenu::createMenu(const std::vector<std::string>& names) {
    if (names.empty()) {
        engine::log("ShrinkMenu::createMenu without items builds nothing");
        return;
    }
    clipper = engine::ClippingNode::create();
    addChild(clipper);
    background = Util::getUISprite("shrinkbg.png");
    if (!background) background = engine::Sprite::create();
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    clipper->addChild(background);

    toggle = makeItem(kTogglePicture);
    toggle->setUserData(reinterpret_cast<void*>(kToggleTag));
    const engine::Size t = toggle->getContentSize();
    toggle->setPosition(t.width * 0.5f, t.height * 0.5f);
    toggleMenu = engine::Menu::createWithItem(toggle);
    toggleMenu->setPosition(0, 0);
    toggleMenu->setTouchPriority(kToggleMenuPriority);
    addChild(toggleMenu);
    setContentSize(t);

    for (size_t i = 0; i < names.size(); ++i) {
        engine::MenuItemImage* item = makeItem(names[i] + ".png");
        if (orientation == kDown)
            extentHeight += padding;
        else
            extentWidth += padding;
        if (names[i] == kSoundItem) {
            if (!soundOn) {
                item->setNormalImage(buttonPicture(kSoundOffPicture));
                item->setSelectedImage(getGray(kSoundOffPicture, 1));
            }
            item->setUserObject(engine::String::create("music"));
        }
        item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        const engine::Size s = item->getContentSize();
        const engine::Vec2 place =
            orientation == kDown ? engine::Vec2(t.width * 0.5f, -extentHeight - s.height * 0.5f)
                                 : engine::Vec2(extentWidth + s.width * 0.5f + t.width, t.height * 0.5f);
        item->setPosition(place);
        extentHeight += s.height;
        extentWidth += s.width;
        items->addObject(item);
        openPositions[item] = place;
    }
    if (orientation == kDown)
        extentHeight += padding;
    else
        extentWidth += padding;
    buildWindow(t.width, t.height);

    std::vector<engine::MenuItem*> list;
    for (const auto& object : *items) list.push_back(static_cast<engine::MenuItem*>(object.get()));
    itemsMenu = engine::Menu::createWithItems(list);
    itemsMenu->setPosition(0, 0);
    itemsMenu->setTouchPriority(kItemsMenuPriority);
    clipper->addChild(itemsMenu);
}

void ShrinkMenu::buildWindow(float tw, float th) {
    const float w = extentWidth, h = extentHeight;
    const float bw = background->getContentSize().width, bh = background->getContentSize().height;
    std::vector<engine::Vec2> corners;
    if (orientation == kRight) {
        background->setPosition(tw + w - bw * 0.5f, th * 0.5f);
        clipper->setContentSize(engine::Size(tw * 0.5f + w, th));
        corners = {{tw * 0.5f, -th}, {tw + w, -th}, {tw + w, th}, {tw * 0.5f, th}};
    } else {
        background->setPosition(tw * 0.5f, bh * 0.5f - h);
        clipper->setContentSize(engine::Size(tw, th * 0.5f + h));
        corners = {{0, -h}, {tw, -h}, {tw, th * 0.5f}, {0, th * 0.5f}};
    }
    openPositions[background] = background->getPosition();
    engine::DrawNode* stencil = engine::DrawNode::create();
    const engine::Color4F white{1, 1, 1, 1};
    stencil->drawPolygon(corners, white, 1, white);
    clipper->setStencil(stencil);
}

std::vector<engine::Node*> ShrinkMenu::slidingNodes() const {
    std::vector<engine::Node*> nodes;
    if (!items) return nodes;
    for (const auto& object : *items) nodes.push_back(static_cast<engine::Node*>(object.get()));
    if (background) nodes.push_back(background);
    return nodes;
}

engine::Vec2 ShrinkMenu::closedPlace(engine::Node* node) const {
    const engine::Vec2 t = toggle ? toggle->getPosition() : engine::Vec2();
    const engine::Size s = node->getContentSize();
    return orientation == kRight ? engine::Vec2(t.x - s.width * 0.5f, t.y)
                                 : engine::Vec2(t.x, t.y + s.height * 0.5f);
}

engine::Vec2 ShrinkMenu::openPlace(engine::Node* node) const {
    auto found = openPositions.find(node);
    return found == openPositions.end() ? node->getPosition() : found->second;
}

engine::MoveTo* ShrinkMenu::getAction(engine::Node* node) {
    return engine::MoveTo::create(duration, closedPlace(node));
}

engine::FiniteTimeAction* ShrinkMenu::completion(intptr_t data) {
    return engine::CallFuncND::create([this](engine::Node* node, void* d) { actionCallback(node, d); },
                                      reinterpret_cast<void*>(data));
}

void ShrinkMenu::doClose() {
    if (!open || !background) return;
    busy = true;
    for (engine::Node* node : slidingNodes()) node->setPosition(closedPlace(node));
    // Hidden items must not take taps where they lie outside the window.
    itemsMenu->setTouchEnabled(false);
    background->runAction(engine::Sequence::create({completion(kCloseFinished)}));
}

void ShrinkMenu::doCloseWithDuration() {
    if (!open || !background) return;
    slide(false);
    if (listener) listener->onClosing();
}

void ShrinkMenu::doOpenWithDuration() {
    if (open || !background) return;
    slide(true);
    if (listener) listener->onOpening();
}

void ShrinkMenu::slide(bool opening) {
    busy = true;
    for (engine::Node* node : slidingNodes()) {
        engine::FiniteTimeAction* move =
            opening ? engine::MoveTo::create(duration, openPlace(node)) : getAction(node);
        if (node == background)
            node->runAction(
                engine::Sequence::create({move, completion(opening ? kOpenFinished : kCloseFinished)}));
        else
            node->runAction(move);
    }
}

void ShrinkMenu::actionCallback(engine::Node*, void* data) {
    busy = false;
    open = reinterpret_cast<intptr_t>(data) != kCloseFinished;
}

void ShrinkMenu::controlMenuCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (busy || !node) return;
    const auto data = reinterpret_cast<intptr_t>(node->getUserData());
    if (data == kToggleTag) {
        if (open) {
            doCloseWithDuration();
            itemsMenu->setTouchEnabled(false);
        } else {
            itemsMenu->setTouchEnabled(true);
            doOpenWithDuration();
        }
        return;
    }
    if (listener) listener->onMenuClick(static_cast<int>(data), sender);
}
