/*
 * Draws everything from one list of photos by index. A listing of the folder fills _photos,
 * buildGrid sizes _thumbnails and _loaded to match and makes a grid, the grid asks gridItemNode
 * for cards, and loadThumbnails puts pictures on them, through the work queue unless that runs
 * inline. An index holds for one list only, so each change of _photos has to be followed by
 * buildGrid, which also outdates the thumbnails still being made. A deletion travels by path
 * instead, since the list may change while the gate and the dialog are open.
 */
#include "Classes/AlbumScene.h"

#include "Classes/ContentLayer.h"
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/DressScene.h"
#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/ParentalGate.h"
#include "Classes/Layer/PhotoViewer.h"
#include "Classes/ShareScene.h"
#include "Classes/data/DataManager.h"
#include "Classes/data/RecipeFile.h"
#include "Classes/utils/AlbumListing.h"
#include "Classes/utils/SoundUtil.h"
#include "Classes/utils/Util.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/base/WorkQueue.h"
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
// 160 + 2 * 9 + 6 = 184 and 284 + 2 * 9 + 8 = 310, the size listed for album/card.png.
constexpr float kCardWidth = AlbumScene::kThumbWidth + 2 * kCardRim + kCardShadowX;
constexpr float kCardHeight = AlbumScene::kThumbHeight + 2 * kCardRim + kCardShadowY;
// Room at the top for the back and folder buttons.
constexpr float kTopBar = 140;
// A row takes 310 + 20 = 330 units, the step that rowsInSight and scrollGridTo reckon with.
constexpr float kRowGap = 20, kGridTop = 10, kGridBottom = 20;
constexpr float kEdgeMargin = 20;
constexpr const char* kDeleteDialog = "album_delete";
constexpr int kThumbnailTag = 1;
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

// Lists of different lengths are unequal, and order counts. Size and time are compared too, so a
// photo rewritten under the same path is a change.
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

// The base set-up comes first, since the steps below add to its layers. The cache and the empty
// note must exist before buildGrid, which loads the first thumbnails and shows or hides the note.
bool AlbumScene::initScene() {
    if (!MyScene::initScene()) return false;
    _cache = std::make_shared<ThumbnailCache>(thumbnailFolder(), kThumbWidth, kThumbHeight);
    addCentredBackdrop("album/bg_album.jpg");
    addButtons();
    addEmptyNote();
    // A folder that cannot be read shows no photos, and the thumbnails kept for its photos stay.
    if (std::optional<std::vector<AlbumPhoto>> photos = AlbumListing::list(AlumnAdapter::albumFolder())) {
        _photos = std::move(*photos);
        _cache->prune(_photos);
    }
    buildGrid();
    scheduleUpdate();
    return true;
}

void AlbumScene::addButtons() {
    const engine::Size size = visibleSize();
    // The menu is locked before the action runs, so a second tap within the next half second
    // starts nothing.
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
    _backButton = button("public_btn_prev.png", engine::Vec2(1, 1),
                         engine::Vec2(size.width - kEdgeMargin, size.height - 15), [this] {
                             playSound("button_previous.mp3");
                             leave();
                         });
    _menu = engine::Menu::create({_backButton});
    if (STSystemFunction().canOpenFolder()) {
        _folderButton = button("album/folder.png", engine::Vec2(0, 1),
                               engine::Vec2(kEdgeMargin, size.height - 18), [this] { openFolder(); });
        _menu->addChild(_folderButton);
    }
    _menu->setPosition(0, 0);
    addChildToUILayer(_menu);
}

void AlbumScene::addEmptyNote() {
    const engine::Size size = visibleSize();
    _emptyNote = engine::Node::create();
    if (engine::Sprite* camera = Util::getUISprite("album/empty.png")) {
        camera->setPosition(size.width / 2, size.height / 2 + 120);
        _emptyNote->addChild(camera);
    }
    engine::Label* words =
        engine::Label::create(language("album_empty"), Dialog::kFont, 36, engine::Size(size.width - 80, 0));
    words->setColor(engine::Color3B{106, 61, 143});
    // Hung below the camera, so a third line grows downwards.
    words->setAnchorPoint(engine::Vec2(0.5f, 1));
    words->setPosition(size.width / 2, size.height / 2 - 30);
    _emptyNote->addChild(words);
    _emptyNote->setVisible(false);
    _uiLayer->addChild(_emptyNote);
}

// The sprites in _thumbnails belong to the old grid's cards, so the pointers are reset along with
// it. Both lists get their new size before setItemSource, because gridItemNode writes to them by
// index.
void AlbumScene::buildGrid() {
    if (_grid) _grid->removeFromParentAndCleanup(true);
    _grid = nullptr;
    ++_gridGeneration;
    _thumbnails.assign(_photos.size(), nullptr);
    _loaded.assign(_photos.size(), false);
    _emptyNote->setVisible(_photos.empty());
    // Without photos _grid stays null, which the methods that use it check for first.
    if (_photos.empty()) return;
    const engine::Size size = visibleSize();
    _grid = GridView::create(engine::Size(size.width, size.height - kTopBar));
    _grid->columnCount = kColumns;
    _grid->momentum = true;
    // The width left over is shared by two margins and two gaps: at 640 wide, (640 - 3 * 184) / 4
    // = 22.
    const float gap = (size.width - kColumns * kCardWidth) / (kColumns + 1);
    _grid->leftMargin = gap;
    _grid->rightMargin = gap;
    _grid->columnGap = gap;
    _grid->rowGap = kRowGap;
    _grid->topMargin = kGridTop;
    _grid->bottomMargin = kGridBottom;
    _grid->stepsBuiltAhead = kRowsKept;
    _grid->setItemSource(this, int(_photos.size()), engine::Size(kCardWidth, kCardHeight));
    _grid->setItemClickCallback(this);
    _grid->setPosition(0, 0);
    _contentLayer->addChild(_grid);
    showGrid(!_viewer);
    loadThumbnails(-1);
}

// The viewer and the dialog are children of the scene itself, not of these two layers, and so stay
// visible.
void AlbumScene::showGrid(bool shown) {
    _contentLayer->setVisible(shown);
    _uiLayer->setVisible(shown);
    // A hidden grid would still claim the touches that begin over it.
    if (_grid) _grid->setTouchEnabled(shown);
}

// The thumbnail's centre comes to x = 9 + 80 + 3 = 92, half the card's width, and y = 310 - 3 - 9
// - 142 = 156 from the bottom. The tag is how gridItemNode finds the sprite again on a recycled
// card.
engine::Node* AlbumScene::makeCard() {
    engine::Sprite* card = buttonPicture(kCard);
    engine::Sprite* thumbnail = engine::Sprite::create();
    // The thumbnail's middle is the middle of the card's window, above its shadow.
    thumbnail->setPosition(kCardRim + kThumbWidth / 2.0f + 3,
                           kCardHeight - 3 - kCardRim - kThumbHeight / 2.0f);
    card->addChild(thumbnail, 0, kThumbnailTag);
    return card;
}

// A recycled card may still wear its former photo's picture. It is blanked and marked as not
// loaded, so that a later loadThumbnails gives it its own.
engine::Node* AlbumScene::gridItemNode(int index, engine::Node* recycled) {
    if (index < 0 || index >= int(_photos.size())) return nullptr;
    engine::Node* card = recycled ? recycled : makeCard();
    auto* thumbnail = dynamic_cast<engine::Sprite*>(card->getChildByTag(kThumbnailTag));
    if (!thumbnail) return nullptr;
    thumbnail->setTexture(nullptr);
    _thumbnails[size_t(index)] = thumbnail;
    _loaded[size_t(index)] = false;
    return card;
}

// Unloading comes before the slot is cleared, since unloadThumbnail goes through the sprite in it.
// A job still running for this card then finds _loaded false, and its picture is dropped.
void AlbumScene::gridItemGone(int index, engine::Node*) {
    if (index < 0 || index >= int(_photos.size())) return;
    if (_loaded[size_t(index)]) unloadThumbnail(index);
    _thumbnails[size_t(index)] = nullptr;
}

// The content offset runs from view height minus container height (the grid's start) up to 0 (its
// end). With a view of 1000, a container of 2000 and an offset of -600, top is 390 and bottom
// 1390, which at 330 a row gives rows 1 to 4. At the start top is -10, and its row -1 is raised to
// 0.
std::pair<int, int> AlbumScene::rowsInSight() const {
    if (!_grid) return {0, -1};
    const float offset = _grid->getScrollView()->getContentOffset().y;
    const float viewHeight = _grid->getContentSize().height;
    const float containerHeight = _grid->getContainer()->getContentSize().height;
    const float step = kCardHeight + kRowGap;
    // Distance from the container's top to the top and the bottom of the view.
    const float top = containerHeight + offset - viewHeight - kGridTop;
    const float bottom = top + viewHeight;
    // Rounded up to count a last row that is not full: 7 photos make (7 + 2) / 3 = 3 rows.
    const int rows = (int(_photos.size()) + kColumns - 1) / kColumns;
    const int first = std::max(0, int(std::floor(top / step)));
    const int last = std::min(rows - 1, int(std::floor(bottom / step)));
    return {first, last};
}

// A budget of -1 is not counted down and so sets no limit. The cards are built first, because a
// photo without one is passed over.
void AlbumScene::loadThumbnails(int budget) {
    if (!_grid) return;
    _grid->buildItemsNearView();
    const auto [first, last] = rowsInSight();
    // With 20 photos and rows 1 to 4 in sight this covers the indices 0 to 17, of which the first
    // pass loads 3 to 14.
    const int from = std::max(0, (first - kRowsAhead) * kColumns);
    const int to = std::min(int(_photos.size()), (last + 1 + kRowsAhead) * kColumns);
    // Those in sight first, then the rows ahead.
    for (int pass = 0; pass < 2 && budget != 0; ++pass) {
        for (int i = from; i < to && budget != 0; ++i) {
            const bool inSight = i >= first * kColumns && i < (last + 1) * kColumns;
            if (!_thumbnails[size_t(i)] || _loaded[size_t(i)] || inSight != (pass == 0)) continue;
            loadThumbnail(i);
            if (budget > 0) --budget;
        }
    }
}

// Marked as loaded when the work starts, not when it ends: otherwise update would ask for the same
// photo again in the next frame. A photo that yields no picture keeps the mark too, and is not
// tried again while its card stays.
void AlbumScene::loadThumbnail(int index) {
    _loaded[size_t(index)] = true;
    engine::WorkQueue& queue = engine::WorkQueue::getInstance();
    if (queue.isInline()) {
        showThumbnail(index, _cache->thumbnail(_photos[size_t(index)]).get());
        return;
    }
    // Made (decoded, or read back from the cache) on the work queue's thread, so scrolling never waits for a
    // photo; the worker hands over a plain pointer holding one reference.
    auto made = std::make_shared<engine::Image*>(nullptr);
    // The worker gets its own copy of the photo's entry and a share of the cache, as the scene's
    // list may be replaced while it runs.
    queue.post(
        [cache = _cache, photo = _photos[size_t(index)], made] {
            if (engine::RefPtr<engine::Image> image = cache->thumbnail(photo)) {
                image->retain();
                *made = image.get();
            }
        },
        [self = engine::RefPtr<AlbumScene>(this), index, generation = _gridGeneration, made] {
            // Adopted before the test, so the worker's reference is given back even when the
            // picture is not wanted. The generation is compared before _loaded is read, since an
            // index from an earlier list may lie beyond the present one. A null image goes on to
            // showThumbnail and becomes the placeholder.
            engine::RefPtr<engine::Image> image = engine::adopt(*made);
            // A card unloaded or a grid built again meanwhile has no use for it.
            if (self->_gridGeneration == generation && self->_loaded[size_t(index)])
                self->showThumbnail(index, image.get());
        });
}

void AlbumScene::showThumbnail(int index, engine::Image* image) {
    engine::RefPtr<engine::Texture2D> texture;
    if (image) {
        texture = engine::adopt(new engine::Texture2D());
        if (!texture->initWithImage(image)) texture = nullptr;
    }
    const bool shown = texture != nullptr;
    if (!texture) texture = Util::getUITexture(kPlaceholder);
    engine::Sprite* thumbnail = _thumbnails[size_t(index)];
    if (!texture || !thumbnail) return;
    thumbnail->setTexture(texture.get());
    // A picture smaller than the window (a tiny one) is enlarged to fit it like any other; the placeholder
    // keeps its size.
    const engine::Size size = texture->getContentSize();
    // The smaller ratio keeps the whole picture inside the window: 80 x 71 gives min(160 / 80, 284
    // / 71) = 2. The placeholder's scale is set as well, because a recycled sprite may keep that
    // of its last picture.
    thumbnail->setScale(shown ? std::min(kThumbWidth / size.width, kThumbHeight / size.height) : 1.0f);
}

void AlbumScene::unloadThumbnail(int index) {
    _thumbnails[size_t(index)]->setTexture(nullptr);
    _loaded[size_t(index)] = false;
}

// Nothing is loaded here while the viewer is open; closeViewer makes up for it with a load without
// limit.
void AlbumScene::update(float) {
    if (_grid && !_viewer) loadThumbnails(kLoadsPerFrame);
}

void AlbumScene::onEnter() {
    MyScene::onEnter();
    SoundUtil::getInstance()->playBackgroundMusic("Sounds/menu.mp3");
    // Back from a scene pushed over the album, which may have saved a photo.
    if (_entered) refresh();
    _entered = true;
}

void AlbumScene::refresh() {
    // A folder that could not be read now shows the photos it showed.
    std::optional<std::vector<AlbumPhoto>> now = AlbumListing::list(AlumnAdapter::albumFolder());
    if (!now || samePhotos(*now, _photos)) return;
    // Taken before the list is replaced, to find the same photo in the new one.
    const std::string shown = _viewer ? _viewer->getPhoto().path : std::string();
    _photos = std::move(*now);
    buildGrid();
    if (!_viewer) return;
    if (_photos.empty()) {
        closeViewer();
        return;
    }
    // The same photo stays in view, wherever new or vanished photos moved it.
    auto same =
        std::find_if(_photos.begin(), _photos.end(), [&](const AlbumPhoto& p) { return p.path == shown; });
    // A photo that vanished leaves the viewer at its old index, which a shorter list may no longer
    // reach.
    _viewer->showPhotos(_photos, same != _photos.end() ? int(same - _photos.begin()) : _viewer->getIndex());
}

void AlbumScene::onGridItemClick(engine::Ref*, int index) {
    if (_viewer || index < 0 || index >= int(_photos.size())) return;
    playSound("album_open.mp3");
    showPhoto(index);
}

// The grid is hidden once the viewer exists, so a failure leaves the album on screen.
void AlbumScene::showPhoto(int index) {
    if (_viewer) return;
    PhotoViewer::Actions actions;
    actions.onClose = [this] { closeViewer(); };
    actions.onDelete = [this](int shown) { askToDelete(shown); };
    actions.onDrawAgain = [this](const PhotoRecipe& recipe) { drawAgain(recipe); };
    _viewer = PhotoViewer::create(_photos, index, std::move(actions));
    if (!_viewer) {
        engine::log("AlbumScene: the photo viewer could not be built");
        return;
    }
    showGrid(false);
    addChild(_viewer, kViewerZOrder);
}

// The index is read before the viewer is removed, which may free it. Scrolling comes before
// loading, so that the load covers the rows now in sight, not those seen when the viewer opened.
void AlbumScene::closeViewer() {
    if (!_viewer) return;
    const int shown = _viewer->getIndex();
    _viewer->removeFromParentAndCleanup(true);
    _viewer = nullptr;
    showGrid(true);
    scrollGridTo(shown);
    loadThumbnails(-1);
}

// An offset of lowest shows the grid's start, and each row further down adds 330. With a view of
// 1000 and a container of 2000, photo 10 is in row 3: -1000 + 990 = -10. Row 4 would give 320 and
// is held at 0. A grid shorter than the view returns early, as std::clamp needs its lower bound
// not above the upper one.
void AlbumScene::scrollGridTo(int index) {
    if (!_grid || index < 0 || index >= int(_photos.size())) return;
    const float viewHeight = _grid->getContentSize().height;
    const float lowest = viewHeight - _grid->getContainer()->getContentSize().height;
    if (lowest >= 0) return;
    const int row = index / kColumns;
    // The row of the photo last seen at the top of the grid, as far as the grid goes.
    const float offset = std::clamp(lowest + float(row) * (kCardHeight + kRowGap), lowest, 0.0f);
    _grid->getScrollView()->setContentOffset(engine::Vec2(0, offset));
}

// Looked up by tag at each call, so there is no pointer to reset when a dialog goes.
Dialog* AlbumScene::getDialog() const {
    return dynamic_cast<Dialog*>(getChildByTag(_dialogTag));
}

// The path is carried through the gate because a refresh in between may move the photo to another
// index. The test for a dialog is repeated inside, as one may have opened while the gate was up.
void AlbumScene::askToDelete(int index) {
    if (index < 0 || index >= int(_photos.size()) || getDialog()) return;
    const std::string path = _photos[size_t(index)].path;
    ParentalGate::open(this, [this, path] {
        if (getDialog()) return;
        Dialog* dialog = Dialog::create(engine::Size(600, 330), reinterpret_cast<void*>(kDeleteCode), 2);
        if (!dialog) {
            engine::log("AlbumScene: the delete confirmation could not be built; the photo stays");
            return;
        }
        _pendingDelete = path;
        dialog->setCallback(this);
        dialog->setContentText(language(kDeleteDialog).c_str());
        addChild(dialog, kDialogZOrder, _dialogTag);
    });
}

void AlbumScene::onNegativeClick(void*) {
    _pendingDelete.clear();
}

// A moved-from string has unspecified content, hence the clear: a second click then finds no path
// and deletes nothing.
void AlbumScene::onPositiveClick(void*) {
    const std::string path = std::move(_pendingDelete);
    _pendingDelete.clear();
    if (!path.empty()) deletePhoto(path);
}

void AlbumScene::deletePhoto(const std::string& path) {
    auto found =
        std::find_if(_photos.begin(), _photos.end(), [&](const AlbumPhoto& p) { return p.path == path; });
    if (found == _photos.end()) {
        engine::log("AlbumScene: %s is no longer in the album", path.c_str());
        return;
    }
    // Kept as a number, because the iterator is no longer valid once _photos is replaced; forget
    // uses it before that.
    const int index = int(found - _photos.begin());
    if (!AlbumListing::remove(*found, RecipeFile::sideFilesOf(path))) return;
    _cache->forget(*found);
    engine::log("AlbumScene: deleted %s", path.c_str());
    playSound("photo_delete.mp3");
    if (std::optional<std::vector<AlbumPhoto>> now = AlbumListing::list(AlumnAdapter::albumFolder()))
        _photos = std::move(*now);
    else
        _photos.erase(_photos.begin() + index);
    buildGrid();
    if (!_viewer) return;
    // The index now names the photo that followed the deleted one. After the last of 5 goes it is
    // 4 with 4 left, one past the end, which showPhotos has to allow for.
    if (_photos.empty())
        closeViewer();
    else
        _viewer->showPhotos(_photos, index);
}

void AlbumScene::drawAgain(const PhotoRecipe& recipe) {
    // The share scene pops back here; a photo saved there shows when the album comes back (onEnter).
    if (ShareScene* share = DressScene::reopen(recipe)) engine::Director::getInstance()->pushScene(share);
}

void AlbumScene::openFolder() {
    playSound("button_common1.mp3");
    STSystemFunction().openFolder(AlumnAdapter::albumFolder());
}

void AlbumScene::onKeyNavigate(engine::Key key) {
    if (getDialog()) return;
    using engine::Key;
    if (_viewer) {
        const int last = int(_photos.size()) - 1;
        if (key == Key::Home || key == Key::End) {
            _viewer->showPhotos(_photos, key == Key::Home ? 0 : last);
            return;
        }
        // Whatever is not listed here turns forward, not just Right, Down and Page Down.
        const bool back = key == Key::Left || key == Key::Up || key == Key::PageUp;
        _viewer->turn(back ? -1 : 1);
        return;
    }
    if (!_grid) return;
    switch (key) {
    case Key::Up:
        _grid->glideBySteps(-1);
        break;
    case Key::Down:
        _grid->glideBySteps(1);
        break;
    case Key::PageUp:
        _grid->glideBySteps(-float(_grid->stepsInView()));
        break;
    case Key::PageDown:
        _grid->glideBySteps(float(_grid->stepsInView()));
        break;
    case Key::Home:
        _grid->glideToStart();
        break;
    case Key::End:
        _grid->glideToEnd();
        break;
    default:
        break;
    }
}

void AlbumScene::onWheel(float notches) {
    // Without the test for 0 the viewer would turn back, since it takes whatever is not above 0 as
    // backward.
    if (getDialog() || notches == 0) return;
    if (_viewer)
        _viewer->turn(notches > 0 ? 1 : -1);
    else if (_grid)
        _grid->glideBySteps(notches);
}

// One call closes one layer, the uppermost first: the dialog lies over the viewer (z-order 9999
// against 100), the viewer over the grid.
void AlbumScene::backPreScene() {
    if (Dialog* dialog = getDialog()) {
        dialog->dismiss();
        return;
    }
    if (_viewer) {
        playSound("button_previous.mp3");
        closeViewer();
        return;
    }
    playSound("button_previous.mp3");
    leave();
}

// The flag is set once the home scene exists, so a failed attempt can be repeated, while a second
// call after a good one does not replace the scene twice.
void AlbumScene::leave() {
    if (_leaving) return;
    HomeScene* home = HomeScene::scene();
    if (!home) return;
    _leaving = true;
    engine::Director::getInstance()->replaceScene(home);
}

// The lock lifts by itself, whatever the button's action came to; otherwise a leave that failed
// would keep the buttons dead.
void AlbumScene::lockMenu() {
    _menu->setEnabled(false);
    _contentLayer->runAction(
        engine::Sequence::create({engine::DelayTime::create(kMenuLockSeconds),
                                  engine::CallFunc::create([this] { _menu->setEnabled(true); })}));
}
