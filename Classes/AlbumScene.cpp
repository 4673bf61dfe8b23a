#include "Classes/AlbumScene.h"

#include "Classes/ContentLayer.h"
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/ParentalGate.h"
#include "Classes/Layer/PhotoViewer.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/AlbumListing.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "jni/utils/AlumnAdapter.h"
#include "jni/utils/STSystemFunction.h"

#include <algorithm>

namespace {

constexpr const char* kCard = "album/card.png";
constexpr const char* kPlaceholder = "album/placeholder.png";
// The card's white rim around the thumbnail, and its shadow (right and below) in the picture.
constexpr float kCardRim = 9, kCardShadowX = 6, kCardShadowY = 8;
constexpr float kCardWidth = AlbumScene::kThumbWidth + 2 * kCardRim + kCardShadowX;
constexpr float kCardHeight = AlbumScene::kThumbHeight + 2 * kCardRim + kCardShadowY;
// Room at the top for the back and folder buttons.
constexpr float kTopBar = 140;
constexpr float kRowGap = 20, kGridTop = 10, kGridBottom = 20;
constexpr float kEdgeMargin = 20;
constexpr const char* kDeleteDialog = "album_delete";
constexpr intptr_t kDeleteCode = 1;

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

std::string thumbnailFolder() {
    return engine::FileUtils::getInstance().getWritablePath() + "thumbnails/";
}

std::string language(const char* key) {
    std::string text = DataManager::sharedDataManager()->getLanguage(key, Util::getLanguageType());
    Util::replaceStr(text, "\r\n", "\n");
    return text;
}

bool samePhotos(const std::vector<AlbumPhoto>& a, const std::vector<AlbumPhoto>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const AlbumPhoto& x, const AlbumPhoto& y) {
        return x.path == y.path && x.bytes == y.bytes && x.modifiedNs == y.modifiedNs;
    });
}

} // namespace

AlbumScene* AlbumScene::scene() {
    auto album = engine::adopt(new AlbumScene());
    if (!album->initScene()) {
        engine::log("AlbumScene::scene: the scene could not be set up");
        return nullptr;
    }
    return engine::autoreleased(album);
}

bool AlbumScene::initScene() {
    if (!MyScene::initScene()) return false;
    cache = std::make_unique<ThumbnailCache>(thumbnailFolder(), kThumbWidth, kThumbHeight);
    addCentredBackdrop("album/bg_album.jpg");
    addButtons();
    addEmptyNote();
    photos = AlbumListing::list(AlumnAdapter::albumFolder());
    cache->prune(photos);
    buildGrid();
    scheduleUpdate();
    return true;
}

void AlbumScene::addButtons() {
    const engine::Size size = visibleSize();
    auto button = [this](const char* picture, engine::Vec2 anchor, engine::Vec2 position,
                         std::function<void()> action) {
        auto* item = engine::MenuItemImage::create(buttonPicture(picture), getGray(picture, 1),
                                                   [this, action = std::move(action)](engine::Ref*) {
                                                       lockMenu();
                                                       action();
                                                   });
        item->setAnchorPoint(anchor);
        item->setPosition(position);
        return item;
    };
    backButton = button("public_btn_prev.png", engine::Vec2(1, 1),
                        engine::Vec2(size.width - kEdgeMargin, size.height - 15), [this] {
                            playSound("button_previous.mp3");
                            leave();
                        });
    menu = engine::Menu::create({backButton});
    if (STSystemFunction().canOpenFolder()) {
        folderButton = button("album/folder.png", engine::Vec2(0, 1), engine::Vec2(kEdgeMargin, size.height - 18),
                              [this] { openFolder(); });
        menu->addChild(folderButton);
    }
    menu->setPosition(0, 0);
    addChildToUILayer(menu);
}

void AlbumScene::addEmptyNote() {
    const engine::Size size = visibleSize();
    emptyNote = engine::Node::create();
    if (engine::Sprite* camera = Util::getUISprite("album/empty.png")) {
        camera->setPosition(size.width / 2, size.height / 2 + 120);
        emptyNote->addChild(camera);
    }
    engine::Label* words =
        engine::Label::create(language("album_empty"), Dialog::kFont, 36, engine::Size(size.width - 80, 0));
    words->setColor(engine::Color3B{106, 61, 143});
    words->setPosition(size.width / 2, size.height / 2 - 80);
    emptyNote->addChild(words);
    emptyNote->setVisible(false);
    uiLayer->addChild(emptyNote);
}

void AlbumScene::buildGrid() {
    if (grid) grid->removeFromParentAndCleanup(true);
    grid = nullptr;
    thumbnails.assign(photos.size(), nullptr);
    loaded.assign(photos.size(), false);
    emptyNote->setVisible(photos.empty());
    if (photos.empty()) return;
    const engine::Size size = visibleSize();
    grid = GridView::create(engine::Size(size.width, size.height - kTopBar));
    grid->columnCount = kColumns;
    const float gap = (size.width - kColumns * kCardWidth) / (kColumns + 1);
    grid->leftMargin = gap;
    grid->rightMargin = gap;
    grid->columnGap = gap;
    grid->rowGap = kRowGap;
    grid->topMargin = kGridTop;
    grid->bottomMargin = kGridBottom;
    engine::Array* cards = engine::Array::createWithCapacity(photos.size());
    for (int i = 0; i < int(photos.size()); ++i) cards->addObject(makeCard(i));
    grid->setContentData(cards);
    grid->setItemClickCallback(this);
    grid->setPosition(0, 0);
    contentLayer->addChild(grid);
    loadThumbnails(-1);
}

engine::Node* AlbumScene::makeCard(int index) {
    engine::Sprite* card = buttonPicture(kCard);
    engine::Sprite* thumbnail = engine::Sprite::create();
    // The thumbnail's middle is the middle of the card's window, above its shadow.
    thumbnail->setPosition(kCardRim + kThumbWidth / 2.0f + 3, kCardHeight - 3 - kCardRim - kThumbHeight / 2.0f);
    card->addChild(thumbnail);
    thumbnails[size_t(index)] = thumbnail;
    return card;
}

std::pair<int, int> AlbumScene::rowsInSight() const {
    if (!grid) return {0, -1};
    const float offset = grid->getScrollView()->getContentOffset().y;
    const float viewHeight = grid->getContentSize().height;
    const float containerHeight = grid->getContainer()->getContentSize().height;
    const float step = kCardHeight + kRowGap;
    // Distance from the container's top to the top and the bottom of the view.
    const float top = containerHeight + offset - viewHeight - kGridTop;
    const float bottom = top + viewHeight;
    const int rows = (int(photos.size()) + kColumns - 1) / kColumns;
    const int first = std::max(0, int(std::floor(top / step)));
    const int last = std::min(rows - 1, int(std::floor(bottom / step)));
    return {first, last};
}

void AlbumScene::loadThumbnails(int budget) {
    const auto [first, last] = rowsInSight();
    const int from = std::max(0, (first - kRowsAhead) * kColumns);
    const int to = std::min(int(photos.size()), (last + 1 + kRowsAhead) * kColumns);
    // Those in sight first, then the rows ahead.
    for (int pass = 0; pass < 2 && budget != 0; ++pass) {
        for (int i = from; i < to && budget != 0; ++i) {
            const bool inSight = i >= first * kColumns && i < (last + 1) * kColumns;
            if (loaded[size_t(i)] || inSight != (pass == 0)) continue;
            loadThumbnail(i);
            if (budget > 0) --budget;
        }
    }
    const int keepFrom = (first - kRowsKept) * kColumns, keepTo = (last + 1 + kRowsKept) * kColumns;
    for (int i = 0; i < int(photos.size()); ++i)
        if (loaded[size_t(i)] && (i < keepFrom || i >= keepTo)) unloadThumbnail(i);
}

void AlbumScene::loadThumbnail(int index) {
    engine::RefPtr<engine::Texture2D> texture;
    if (engine::RefPtr<engine::Image> image = cache->thumbnail(photos[size_t(index)])) {
        texture = engine::adopt(new engine::Texture2D());
        if (!texture->initWithImage(image.get())) texture = nullptr;
    }
    if (!texture) texture = Util::getUITexture(kPlaceholder);
    loaded[size_t(index)] = true;
    if (!texture) return;
    thumbnails[size_t(index)]->setTexture(texture.get());
}

void AlbumScene::unloadThumbnail(int index) {
    thumbnails[size_t(index)]->setTexture(nullptr);
    loaded[size_t(index)] = false;
}

void AlbumScene::update(float) {
    if (grid && !viewer) loadThumbnails(kLoadsPerFrame);
}

void AlbumScene::onEnter() {
    MyScene::onEnter();
    SoundUtil::getInstance()->playBackgroundMusic("Sounds/menu.mp3");
    // Back from a scene pushed over the album, which may have saved a photo.
    if (entered) refresh();
    entered = true;
}

void AlbumScene::refresh() {
    std::vector<AlbumPhoto> now = AlbumListing::list(AlumnAdapter::albumFolder());
    if (samePhotos(now, photos)) return;
    photos = std::move(now);
    buildGrid();
    if (viewer && photos.empty()) closeViewer();
    else if (viewer) viewer->showPhotos(photos, viewer->getIndex());
}

void AlbumScene::onGridItemClick(engine::Ref*, int index) {
    if (viewer || index < 0 || index >= int(photos.size())) return;
    playSound("album_open.mp3");
    showPhoto(index);
}

void AlbumScene::showPhoto(int index) {
    if (viewer) return;
    PhotoViewer::Actions actions;
    actions.close = [this] { closeViewer(); };
    actions.remove = [this](int shown) { askToDelete(shown); };
    viewer = PhotoViewer::create(photos, index, std::move(actions));
    if (!viewer) {
        engine::log("AlbumScene: the photo viewer could not be built");
        return;
    }
    // The grid and the buttons beneath take no touches while hidden.
    contentLayer->setVisible(false);
    uiLayer->setVisible(false);
    addChild(viewer, kViewerZOrder);
}

void AlbumScene::closeViewer() {
    if (!viewer) return;
    const int shown = viewer->getIndex();
    viewer->removeFromParentAndCleanup(true);
    viewer = nullptr;
    contentLayer->setVisible(true);
    uiLayer->setVisible(true);
    scrollGridTo(shown);
    loadThumbnails(-1);
}

void AlbumScene::scrollGridTo(int index) {
    if (!grid || index < 0 || index >= int(photos.size())) return;
    const float viewHeight = grid->getContentSize().height;
    const float lowest = viewHeight - grid->getContainer()->getContentSize().height;
    if (lowest >= 0) return;
    const int row = index / kColumns;
    // The row of the photo last seen at the top of the grid, as far as the grid goes.
    const float offset = std::clamp(lowest + float(row) * (kCardHeight + kRowGap), lowest, 0.0f);
    grid->getScrollView()->setContentOffset(engine::Vec2(0, offset));
}

Dialog* AlbumScene::getDialog() const {
    return dynamic_cast<Dialog*>(getChildByTag(dialogTag));
}

void AlbumScene::askToDelete(int index) {
    if (index < 0 || index >= int(photos.size()) || getDialog()) return;
    const std::string path = photos[size_t(index)].path;
    ParentalGate::open(this, [this, path] {
        if (getDialog()) return;
        Dialog* dialog = Dialog::create(engine::Size(600, 330), reinterpret_cast<void*>(kDeleteCode), 2);
        if (!dialog) {
            engine::log("AlbumScene: the delete confirmation could not be built; the photo stays");
            return;
        }
        pendingDelete = path;
        dialog->setCallback(this);
        dialog->setContentText(language(kDeleteDialog).c_str());
        addChild(dialog, kDialogZOrder, dialogTag);
    });
}

void AlbumScene::onNegativeClick(void*) {
    pendingDelete.clear();
}

void AlbumScene::onPositiveClick(void*) {
    const std::string path = std::move(pendingDelete);
    pendingDelete.clear();
    if (!path.empty()) deletePhoto(path);
}

void AlbumScene::deletePhoto(const std::string& path) {
    auto found = std::find_if(photos.begin(), photos.end(), [&](const AlbumPhoto& p) { return p.path == path; });
    if (found == photos.end()) {
        engine::log("AlbumScene: %s is no longer in the album", path.c_str());
        return;
    }
    const int index = int(found - photos.begin());
    if (!AlbumListing::remove(*found, {})) return;
    cache->forget(*found);
    engine::log("AlbumScene: deleted %s", path.c_str());
    playSound("photo_delete.mp3");
    photos = AlbumListing::list(AlumnAdapter::albumFolder());
    buildGrid();
    if (!viewer) return;
    if (photos.empty())
        closeViewer();
    else
        viewer->showPhotos(photos, index);
}

void AlbumScene::openFolder() {
    playSound("button_common1.mp3");
    STSystemFunction().openFolder(AlumnAdapter::albumFolder());
}

void AlbumScene::backPreScene() {
    if (Dialog* dialog = getDialog()) {
        dialog->dismiss();
        return;
    }
    if (viewer) {
        playSound("button_previous.mp3");
        closeViewer();
        return;
    }
    playSound("button_previous.mp3");
    leave();
}

void AlbumScene::leave() {
    if (leaving) return;
    HomeScene* home = HomeScene::scene();
    if (!home) return;
    leaving = true;
    engine::Director::getInstance()->replaceScene(home);
}

void AlbumScene::lockMenu() {
    menu->setEnabled(false);
    contentLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kMenuLockSeconds), engine::CallFunc::create([this] { menu->setEnabled(true); })}));
}
