/*
 * Three page sprites, each over a card, sit side by side on a strip node; a swipe or an arrow
 * slides the strip by one page width. When the slide ends, the index moves, the three pages get
 * the photos around it and the strip jumps back to zero, so the middle page is the shown photo
 * again. Decoded textures are held in a map keyed by photo index, which must be emptied whenever
 * the list changes. While a page slides, the index still names the photo being left, so delete and
 * draw-again taps are ignored until it settles.
 */
#include "Classes/Layer/PhotoViewer.h"

#include "Classes/Depends/ButtonPicture.h"
#include "Classes/data/RecipeFile.h"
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
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Under the album's own background, should its picture be missing: a deep plum, no harsh black for a child.
const engine::Color4B kGround{58, 34, 64, 255};
constexpr const char* kBackground = "album/bg_album.jpg";
constexpr const char* kPlaceholder = "album/placeholder.png";
// The photo lies on the album's white card: its window starts 12 in from the left and 14 up from the bottom
// (the rim, and the shadow below it), and the card is 24 wider and 26 taller than the window.
constexpr const char* kCard = "album/card.png";
// The stretchable middle of the card picture: the rim around it keeps its thickness when the card
// is resized to a photo.
const engine::Rect kCardCentre(24, 24, 136, 262);
// The offset of 1 follows from the rim: a window 200 high starts 14 up, so its middle is at 114,
// while the card, 226 high, has its middle at 113. The card is therefore placed 1 below the photo.
constexpr float kCardExtraWidth = 24, kCardExtraHeight = 26, kCardWindowOffsetY = 1;
// Room kept free for the buttons above and below the card.
constexpr float kCardTopRoom = 135, kCardBottomRoom = 150;
// An upper limit: the placeholder is enlarged at most to double, and less where the window is
// smaller.
constexpr float kPlaceholderScale = 2;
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
    // The image is given the screen's size to fit into, so a photo much larger than the screen
    // does not become a texture of its full size.
    const engine::Size box = visibleSize();
    auto image = engine::adopt(new engine::Image());
    if (!image->initWithImageDataFitting(bytes->data(), bytes->size(), int(std::lround(box.width)),
                                         int(std::lround(box.height)), problem)) {
        // The right-hand side is built first, so the decoder's own reason is kept behind the
        // prefix.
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
    : _photos(std::move(photos)), _index(index), _actions(std::move(actions)) {}

// The empty list must be turned away before the clamp, whose upper bound would otherwise be -1. An
// index outside the list lands on the nearest photo: 7 in a list of three becomes 2.
PhotoViewer* PhotoViewer::create(std::vector<AlbumPhoto> photos, int index, Actions actions) {
    if (photos.empty()) return nullptr;
    index = std::clamp(index, 0, int(photos.size()) - 1);
    auto viewer = engine::adopt(new PhotoViewer(std::move(photos), index, std::move(actions)));
    return viewer->build() ? engine::autoreleased(viewer) : nullptr;
}

// Children of equal z are drawn in the order they are added: background, then strip, with the menu
// above both at z 1. The pages are filled last, because showPages also sets the visibility of the
// arrows and the draw-again button.
bool PhotoViewer::build() {
    const engine::Size size = visibleSize();
    if (!initWithColor(kGround, size.width, size.height)) return false;
    addBackground();
    _strip = engine::Node::create();
    addChild(_strip, 0);
    for (int k = 0; k < 3; ++k) {
        // With a page width of 1000 the middles lie at -500, 500 and 1500: only the second is on
        // the screen while the strip rests at zero.
        const engine::Vec2 middle(size.width / 2 + float(k - 1) * pageWidth(), pageMiddleY());
        _cards[k] = engine::Scale9Sprite::create(Util::getUIFilePath(kCard), engine::Rect(), kCardCentre);
        _cards[k]->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _cards[k]->setPosition(middle - engine::Vec2(0, kCardWindowOffsetY));
        // The card goes in before its page, so that the photo is drawn on top of it.
        _strip->addChild(_cards[k]);
        _pages[k] = engine::Sprite::create();
        _pages[k]->setPosition(middle);
        _strip->addChild(_pages[k]);
    }
    _menu = engine::Menu::create();
    _menu->setPosition(0, 0);
    addChild(_menu, 1);
    _closeButton = addButton("public_btn_prev.png", engine::Vec2(1, 1),
                             engine::Vec2(size.width - kEdgeMargin, size.height - 15), [this] {
                                 playEffect("button_previous.mp3");
                                 if (_actions.onClose) _actions.onClose();
                             });
    _deleteButton =
        addButton("album/delete.png", engine::Vec2(0, 0), engine::Vec2(kEdgeMargin, kEdgeMargin), [this] {
            // During a slide `_index` is still the old photo, while the child already sees the
            // next one coming in; a tap now could delete the wrong one.
            if (_turning) return;
            playEffect("button_common1.mp3");
            // Locked before the owner is told, so a quick double tap asks only once.
            lockMenu();
            if (_actions.onDelete) _actions.onDelete(_index);
        });
    _drawAgainButton = addButton("album/draw_again.png", engine::Vec2(1, 0),
                                 engine::Vec2(size.width - kEdgeMargin, kEdgeMargin), [this] {
                                     // `_recipe` is dereferenced below, so it is checked here and
                                     // not left to the button being hidden.
                                     if (_turning || !_recipe) return;
                                     playEffect("button_play.mp3");
                                     lockMenu();
                                     if (_actions.onDrawAgain) _actions.onDrawAgain(*_recipe);
                                 });
    _previousButton = addButton("album/previous.png", engine::Vec2(0, 0.5f),
                                engine::Vec2(kEdgeMargin, size.height / 2), [this] { turn(-1); });
    _nextButton = addButton("album/next.png", engine::Vec2(1, 0.5f),
                            engine::Vec2(size.width - kEdgeMargin, size.height / 2), [this] { turn(1); });
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    showPages();
    return true;
}

engine::MenuItem* PhotoViewer::addButton(const char* picture, engine::Vec2 anchor, engine::Vec2 position,
                                         std::function<void()> action) {
    auto* item = engine::MenuItemImage::create(buttonPicture(picture), grayButtonPicture(picture, 1),
                                               [action = std::move(action)](engine::Ref*) { action(); });
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    _menu->addChild(item);
    return item;
}

float PhotoViewer::pageWidth() const {
    return getContentSize().width;
}

// The free band runs from 150 above the bottom to 135 below the top. On a screen 1000 high that is
// 150 to 865, with its middle at 507.5.
float PhotoViewer::pageMiddleY() const {
    return (kCardBottomRoom + getContentSize().height - kCardTopRoom) / 2;
}

// The album's background, centred and enlarged to cover the screen whatever its shape.
void PhotoViewer::addBackground() {
    engine::Sprite* background = Util::getUISprite(kBackground);
    if (!background) return;
    const engine::Size size = getContentSize(), picture = background->getContentSize();
    background->setPosition(size.width / 2, size.height / 2);
    // The larger ratio covers the screen and lets the other direction run over: an 800 x 600
    // picture on a 1000 x 600 screen is scaled by 1.25 to 1000 x 750, losing 75 at the top and at
    // the bottom.
    background->setScale(std::max(size.width / picture.width, size.height / picture.height));
    // Over the layer's own ground colour (a child at z 0 is drawn after it), under the strip added next.
    addChild(background, 0);
}

void PhotoViewer::onEnter() {
    // The touch handlers take a single touch and compare its id, so they need touches delivered
    // one by one.
    setTouchMode(engine::TouchMode::OneByOne);
    LayerColor::onEnter();
}

void PhotoViewer::showPhotos(std::vector<AlbumPhoto> list, int at) {
    _photos = std::move(list);
    _index = std::clamp(at, 0, int(_photos.size()) - 1);
    // Indexes moved: every decoded picture may belong to another photo now.
    _pictures.clear();
    // Stopping the strip also drops a pending settle, which would move the new index by one more
    // step. As settle is what clears `_turning`, that has to be done here by hand.
    _strip->stopAllActions();
    _turning = false;
    showPages();
}

// Returns the texture from the map or decodes it. The map owns it, so the pointer holds only until
// showPages or showPhotos drops the entry.
engine::Texture2D* PhotoViewer::pictureOf(int photo) {
    auto found = _pictures.find(photo);
    if (found != _pictures.end()) return found->second.get();
    std::string problem;
    engine::RefPtr<engine::Texture2D> texture = decodePhoto(_photos[size_t(photo)], problem);
    if (!texture) {
        engine::log("PhotoViewer: %s cannot be shown: %s", _photos[size_t(photo)].path.c_str(),
                    problem.c_str());
        texture = Util::getUITexture(kPlaceholder);
    }
    // The placeholder is stored like a real photo, so a broken file is tried and logged once, not
    // on each call, as long as it stays a neighbour.
    _pictures[photo] = texture;
    return texture.get();
}

void PhotoViewer::showPages() {
    // Going from photo 4 to 5 drops 3, keeps 4 and 5, and leaves only 6 to decode. Dropping first
    // means no more than three textures are held here at once.
    for (auto it = _pictures.begin(); it != _pictures.end();)
        it = std::abs(it->first - _index) > 1 ? _pictures.erase(it) : std::next(it);
    const engine::Size size = getContentSize();
    // The card's window: the screen less the card's rim and the buttons' room.
    const engine::Size window(size.width - 2 * kEdgeMargin - kCardExtraWidth,
                              size.height - kCardTopRoom - kCardBottomRoom - kCardExtraHeight);
    for (int k = 0; k < 3; ++k) {
        const int shown = _index + k - 1;
        engine::Sprite* page = _pages[k];
        // Before the first and after the last photo there is no texture, and both page and card
        // are hidden.
        engine::Texture2D* texture = shown >= 0 && shown < int(_photos.size()) ? pictureOf(shown) : nullptr;
        page->setVisible(texture != nullptr);
        _cards[k]->setVisible(texture != nullptr);
        if (!texture) continue;
        page->setTexture(texture);
        const engine::Size picture = texture->getContentSize();
        // A photo fills the card's window; the small plain picture of one that cannot be shown stays small.
        const float most = texture == Util::getUITexture(kPlaceholder) ? kPlaceholderScale : 1e6f;
        // The smallest ratio fits the whole picture in: a 1600 x 900 photo in an 800 x 600 window
        // takes 0.5, not 0.67, and is shown at 800 x 450 on a card of 824 x 476.
        const float scale = std::min({window.width / picture.width, window.height / picture.height, most});
        page->setScale(scale);
        _cards[k]->setPreferredSize(engine::Size(std::round(picture.width * scale) + kCardExtraWidth,
                                                 std::round(picture.height * scale) + kCardExtraHeight));
    }
    // The photo that slid into view is now on the middle page, so resetting the strip in the same
    // step shows no jump.
    _strip->setPosition(0, 0);
    _previousButton->setVisible(_index > 0);
    _nextButton->setVisible(_index + 1 < int(_photos.size()));
    offerRecipe();
}

void PhotoViewer::offerRecipe() {
    // RecipeFile::read says in one line why a photo has none; the photo is then only a picture.
    _recipe = RecipeFile::read(getPhoto().path);
    _drawAgainButton->setVisible(_recipe.has_value());
}

// The timer runs on the viewer and not on the strip, whose actions are stopped by turns, drags and
// showPhotos; there it could be lost and leave the menu disabled.
void PhotoViewer::lockMenu() {
    _menu->setEnabled(false);
    runAction(engine::Sequence::create({engine::DelayTime::create(kMenuLockSeconds),
                                        engine::CallFunc::create([this] { _menu->setEnabled(true); })}));
}

// Going on (+1) moves the strip left by a page width. Only one page is laid out on each side, so a
// step is 1 or -1.
void PhotoViewer::turn(int step) {
    const int target = _index + step;
    if (_turning || step == 0 || target < 0 || target >= int(_photos.size())) return;
    _turning = true;
    playEffect("toolspageturn.mp3");
    // A spring-back may still be running and would pull against the slide. The slide starts where
    // the finger left the strip: dragged to -80 with pages 1000 wide, it covers the remaining 920
    // in the same time.
    _strip->stopAllActions();
    _strip->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kTurnSeconds, engine::Vec2(-float(step) * pageWidth(), 0)),
         engine::CallFunc::create([this, step] { settle(step); })}));
}

// Runs when the slide is over. The index has to change before showPages, which lays out the photos
// around it.
void PhotoViewer::settle(int step) {
    _index += step;
    _turning = false;
    showPages();
}

// Does not set `_turning`, so a new swipe or an arrow may interrupt it.
void PhotoViewer::springBack() {
    _strip->stopAllActions();
    _strip->runAction(engine::MoveTo::create(kTurnSeconds / 2, engine::Vec2(0, 0)));
}

bool PhotoViewer::touchBegan(engine::Touch* touch) {
    if (_swipeTouchId >= 0) return true; // another finger: swallowed, it moves nothing
    // Not claimed while a page slides, so that finger cannot start a swipe halfway through.
    if (_turning) return false;
    _swipeTouchId = touch->getID();
    _swipeStartX = touch->getLocation().x;
    return true;
}

void PhotoViewer::touchMoved(engine::Touch* touch) {
    // An arrow can start a turn while a finger is still down; moving the strip now would disturb
    // that slide.
    if (touch->getID() != _swipeTouchId || _turning) return;
    float dx = touch->getLocation().x - _swipeStartX;
    const bool beyondEnd = (dx > 0 && _index == 0) || (dx < 0 && _index + 1 == int(_photos.size()));
    // At the first photo a drag of 100 to the right moves the strip by 30, a hint that nothing
    // comes before it.
    if (beyondEnd) dx *= kEndResistance;
    _strip->stopAllActions();
    _strip->setPosition(dx, 0);
}

void PhotoViewer::touchEnded(engine::Touch* touch) {
    if (touch->getID() != _swipeTouchId) return;
    // Released before the check for a running turn; otherwise the id would stay taken and no later
    // swipe could begin.
    _swipeTouchId = -1;
    if (_turning) return;
    const float dx = touch->getLocation().x - _swipeStartX;
    // Measured on the finger's real travel, not the damped one: -80 goes on, 80 goes back, -79
    // does neither.
    const int step = dx <= -kTurnDistance ? 1 : dx >= kTurnDistance ? -1 : 0;
    const int target = _index + step;
    // The ends are checked here as well because turn() would simply return there and leave the
    // strip where it was dragged.
    if (step != 0 && target >= 0 && target < int(_photos.size()))
        turn(step);
    else
        springBack();
}

void PhotoViewer::touchCancelled(engine::Touch* touch) {
    if (touch->getID() != _swipeTouchId) return;
    _swipeTouchId = -1;
    if (!_turning) springBack();
}
