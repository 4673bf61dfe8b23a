#include "Classes/Layer/PhotoViewer.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/MyScene.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/ThumbnailCache.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A deep plum: photos of every backdrop stand out on it, and it is no harsh black for a child.
const engine::Color4B kGround{58, 34, 64, 255};
constexpr const char* kPlaceholder = "album/placeholder.png";
constexpr float kEdgeMargin = 20;
// Beyond the first and the last photo the page follows the finger only this much.
constexpr float kEndResistance = 0.3f;

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

// The photo decoded to fit the screen, or why it cannot be shown.
engine::RefPtr<engine::Texture2D> decodePhoto(const AlbumPhoto& photo, std::string& problem) {
    if (photo.bytes == 0) {
        problem = "the file is empty";
        return nullptr;
    }
    if (photo.bytes > ThumbnailCache::kMaxPhotoBytes) {
        problem = "the file is too large (" + std::to_string(photo.bytes) + " bytes)";
        return nullptr;
    }
    auto bytes = engine::FileUtils::getInstance().getFileData(photo.path);
    if (!bytes) {
        problem = "the file cannot be read";
        return nullptr;
    }
    const engine::Size box = visibleSize();
    auto image = engine::adopt(new engine::Image());
    if (!image->initWithImageDataFitting(bytes->data(), bytes->size(), int(std::lround(box.width)),
                                         int(std::lround(box.height)), problem)) {
        problem = "the picture is damaged: " + problem;
        return nullptr;
    }
    auto texture = engine::adopt(new engine::Texture2D());
    if (!texture->initWithImage(image.get())) {
        problem = "no texture for it";
        return nullptr;
    }
    return texture;
}

void playEffect(const char* name) {
    SoundUtil::getInstance()->playSound(std::string("Sounds/") + name, false);
}

} // namespace

PhotoViewer::PhotoViewer(std::vector<AlbumPhoto> photos, int index, Actions actions)
    : photos(std::move(photos)), index(index), actions(std::move(actions)) {}

PhotoViewer* PhotoViewer::create(std::vector<AlbumPhoto> photos, int index, Actions actions) {
    if (photos.empty()) return nullptr;
    index = std::clamp(index, 0, int(photos.size()) - 1);
    auto viewer = engine::adopt(new PhotoViewer(std::move(photos), index, std::move(actions)));
    return viewer->build() ? engine::autoreleased(viewer) : nullptr;
}

bool PhotoViewer::build() {
    const engine::Size size = visibleSize();
    if (!initWithColor(kGround, size.width, size.height)) return false;
    strip = engine::Node::create();
    addChild(strip, 0);
    for (int k = 0; k < 3; ++k) {
        pages[k] = engine::Sprite::create();
        pages[k]->setPosition(size.width / 2 + float(k - 1) * pageWidth(), size.height / 2);
        strip->addChild(pages[k]);
    }
    menu = engine::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 1);
    closeButton = addButton("public_btn_prev.png", engine::Vec2(1, 1),
                            engine::Vec2(size.width - kEdgeMargin, size.height - 15), [this] {
                                playEffect("button_previous.mp3");
                                if (actions.close) actions.close();
                            });
    deleteButton = addButton("album/delete.png", engine::Vec2(0, 0), engine::Vec2(kEdgeMargin, kEdgeMargin), [this] {
        if (turning) return;
        playEffect("button_common1.mp3");
        if (actions.remove) actions.remove(index);
    });
    previousButton = addButton("album/previous.png", engine::Vec2(0, 0.5f), engine::Vec2(kEdgeMargin, size.height / 2),
                               [this] { turn(-1); });
    nextButton = addButton("album/next.png", engine::Vec2(1, 0.5f),
                           engine::Vec2(size.width - kEdgeMargin, size.height / 2), [this] { turn(1); });
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    showPages();
    return true;
}

engine::MenuItem* PhotoViewer::addButton(const char* picture, engine::Vec2 anchor, engine::Vec2 position,
                                         std::function<void()> action) {
    auto* item = engine::MenuItemImage::create(buttonPicture(picture), MyScene::getGray(picture, 1),
                                               [action = std::move(action)](engine::Ref*) { action(); });
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    menu->addChild(item);
    return item;
}

float PhotoViewer::pageWidth() const {
    return getContentSize().width;
}

void PhotoViewer::onEnter() {
    setTouchMode(engine::TouchMode::OneByOne);
    LayerColor::onEnter();
}

void PhotoViewer::showPhotos(std::vector<AlbumPhoto> list, int at) {
    photos = std::move(list);
    index = std::clamp(at, 0, int(photos.size()) - 1);
    // Indexes moved: every decoded picture may belong to another photo now.
    pictures.clear();
    strip->stopAllActions();
    turning = false;
    showPages();
}

engine::Texture2D* PhotoViewer::pictureOf(int photo) {
    auto found = pictures.find(photo);
    if (found != pictures.end()) return found->second.get();
    std::string problem;
    engine::RefPtr<engine::Texture2D> texture = decodePhoto(photos[size_t(photo)], problem);
    if (!texture) {
        engine::log("PhotoViewer: %s cannot be shown: %s", photos[size_t(photo)].path.c_str(), problem.c_str());
        texture = Util::getUITexture(kPlaceholder);
    }
    pictures[photo] = texture;
    return texture.get();
}

void PhotoViewer::showPages() {
    for (auto it = pictures.begin(); it != pictures.end();)
        it = std::abs(it->first - index) > 1 ? pictures.erase(it) : std::next(it);
    const engine::Size size = getContentSize();
    for (int k = 0; k < 3; ++k) {
        const int shown = index + k - 1;
        engine::Sprite* page = pages[k];
        engine::Texture2D* texture = shown >= 0 && shown < int(photos.size()) ? pictureOf(shown) : nullptr;
        page->setVisible(texture != nullptr);
        if (!texture) continue;
        page->setTexture(texture);
        const engine::Size picture = texture->getContentSize();
        page->setScale(std::min(size.width / picture.width, size.height / picture.height));
    }
    strip->setPosition(0, 0);
    previousButton->setVisible(index > 0);
    nextButton->setVisible(index + 1 < int(photos.size()));
}

void PhotoViewer::turn(int step) {
    const int target = index + step;
    if (turning || step == 0 || target < 0 || target >= int(photos.size())) return;
    turning = true;
    playEffect("toolspageturn.mp3");
    strip->stopAllActions();
    strip->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kTurnSeconds, engine::Vec2(-float(step) * pageWidth(), 0)),
         engine::CallFunc::create([this, step] { settle(step); })}));
}

void PhotoViewer::settle(int step) {
    index += step;
    turning = false;
    showPages();
}

void PhotoViewer::springBack() {
    strip->stopAllActions();
    strip->runAction(engine::MoveTo::create(kTurnSeconds / 2, engine::Vec2(0, 0)));
}

bool PhotoViewer::touchBegan(engine::Touch* touch) {
    if (swipeTouchId >= 0) return true; // another finger: swallowed, it moves nothing
    if (turning) return false;
    swipeTouchId = touch->getID();
    swipeStartX = touch->getLocation().x;
    return true;
}

void PhotoViewer::touchMoved(engine::Touch* touch) {
    if (touch->getID() != swipeTouchId || turning) return;
    float dx = touch->getLocation().x - swipeStartX;
    const bool beyondEnd = (dx > 0 && index == 0) || (dx < 0 && index + 1 == int(photos.size()));
    if (beyondEnd) dx *= kEndResistance;
    strip->stopAllActions();
    strip->setPosition(dx, 0);
}

void PhotoViewer::touchEnded(engine::Touch* touch) {
    if (touch->getID() != swipeTouchId) return;
    swipeTouchId = -1;
    if (turning) return;
    const float dx = touch->getLocation().x - swipeStartX;
    const int step = dx <= -kTurnDistance ? 1 : dx >= kTurnDistance ? -1 : 0;
    const int target = index + step;
    if (step != 0 && target >= 0 && target < int(photos.size()))
        turn(step);
    else
        springBack();
}

void PhotoViewer::touchCancelled(engine::Touch* touch) {
    if (touch->getID() != swipeTouchId) return;
    swipeTouchId = -1;
    if (!turning) springBack();
}
