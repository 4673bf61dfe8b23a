// The album: the saved photos as a grid of thumbnails on white cards, newest first, read from the album
// folder (photos put there by other means show too). A tap opens one full screen (PhotoViewer); deleting it
// asks a grown-up (ParentalGate) and then for a confirmation. On the desktop a button shows the folder in the
// file manager. Only the cards near the view are built, and reused as the grid scrolls. Thumbnails come from
// the cache in the data folder: those in sight are loaded as the grid scrolls, a few each frame, and those
// of the cards gone out of sight are let go again.
#pragma once

#include "Classes/Layer/DialogCallback.h"
#include "Classes/Layer/GridViewItemClickCallBack.h"
#include "Classes/Layer/GridViewItemSource.h"
#include "Classes/MyScene.h"
#include "Classes/utils/AlbumPhoto.h"
#include "Classes/utils/ThumbnailCache.h"

#include <memory>
#include <string>
#include <vector>

class Dialog;
struct PhotoRecipe;
class GridView;
class PhotoViewer;
namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
} // namespace engine

class AlbumScene : public MyScene,
                   public GridViewItemClickCallBack,
                   public GridViewItemSource,
                   public DialogCallback {
public:
    static constexpr int kColumns = 3;
    // The thumbnails' box in design units (pixels of the frame); a card frames each.
    static constexpr int kThumbWidth = 160, kThumbHeight = 284;
    // Thumbnails loaded per frame while the grid scrolls; the first screen is loaded at once.
    static constexpr int kLoadsPerFrame = 4;
    // Rows beyond those in sight whose thumbnails are loaded ahead, and beyond which cards are not built
    // (their thumbnails let go).
    static constexpr int kRowsAhead = 1;
    static constexpr int kRowsKept = 6;
    static constexpr float kMenuLockSeconds = 0.5f;
    static constexpr int kViewerZOrder = 100;
    static constexpr int kDialogZOrder = 9999;

    // Null when the set-up fails.
    static AlbumScene* scene();
    bool initScene() override;

    // A tapped card: its photo full screen.
    void onGridItemClick(engine::Ref* item, int index) override;
    // The cards near the view: made, or reused from a card gone out of it.
    engine::Node* gridItemNode(int index, engine::Node* recycled) override;
    void gridItemGone(int index, engine::Node* card) override;
    void showPhoto(int index);
    void closeViewer();
    // The grown-ups' gate, then the confirmation, then the photo goes.
    void askToDelete(int index);
    void openFolder();
    // The share scene opened on the photo as it was made, pushed over the album.
    void drawAgain(const PhotoRecipe& recipe);
    // Back and the back button: the viewer closes, else the title comes back (a dialog closes as "no").
    void backPreScene() override;
    // In the window: the arrows, Page Up and Down, Home and End and the wheel scroll the grid, or turn the
    // photo shown big; nothing while a question is asked.
    void onKeyNavigate(engine::Key key) override;
    void onWheel(float notches) override;

    void onNegativeClick(void* data) override;
    void onPositiveClick(void* data) override;

    void onEnter() override;
    void update(float dt) override;

    void screenShot() override {}
    void clearMakeup() override {}
    void gotoNextScene() override {}
    void lockTableView() override {}
    void unlockTableView() override {}

    const std::vector<AlbumPhoto>& getPhotos() const { return _photos; }
    GridView* getGrid() const { return _grid; }
    PhotoViewer* getViewer() const { return _viewer; }
    engine::Menu* getMenu() const { return _menu; }
    engine::MenuItem* getBackButton() const { return _backButton; }
    // Null where folders cannot be opened.
    engine::MenuItem* getFolderButton() const { return _folderButton; }
    // The thumbnail sprite on card i (null while the card is not built), and whether its picture is loaded.
    engine::Sprite* getThumbnail(int index) const { return _thumbnails[size_t(index)]; }
    bool isThumbnailLoaded(int index) const { return _loaded[size_t(index)]; }
    // Shown while the album is empty.
    engine::Node* getEmptyNote() const { return _emptyNote; }
    Dialog* getDialog() const;

private:
    AlbumScene() = default;
    void addButtons();
    void addEmptyNote();
    // Lists the folder again and lays out the grid when the photos changed.
    void refresh();
    void buildGrid();
    // The grid and its buttons, or nothing under the full-screen view.
    void showGrid(bool shown);
    engine::Node* makeCard();
    // Loads the thumbnails in sight (at most `budget`, -1 for all) and lets go of those far away.
    void loadThumbnails(int budget);
    // The rows of the grid in sight, first and last, or an empty range.
    std::pair<int, int> rowsInSight() const;
    void loadThumbnail(int index);
    void showThumbnail(int index, engine::Image* image);
    void unloadThumbnail(int index);
    void scrollGridTo(int index);
    void deletePhoto(const std::string& path);
    void lockMenu();
    void leave();

    std::vector<AlbumPhoto> _photos;
    // Shared with the thumbnails being made on the work queue's thread.
    std::shared_ptr<ThumbnailCache> _cache;
    // Counts the grids built: a thumbnail made for an earlier one is not shown.
    unsigned _gridGeneration = 0;
    // Per photo: the thumbnail sprite of its card while that is built, and whether its thumbnail is on it.
    std::vector<engine::Sprite*> _thumbnails;
    std::vector<bool> _loaded;
    // The photo the confirmation is about.
    std::string _pendingDelete;
    bool _leaving = false;
    // The first entry follows the listing of the set-up.
    bool _entered = false;

    // Descendants of the scene's layers.
    GridView* _grid = nullptr;
    PhotoViewer* _viewer = nullptr;
    engine::Menu* _menu = nullptr;
    engine::MenuItem* _backButton = nullptr;
    engine::MenuItem* _folderButton = nullptr;
    engine::Node* _emptyNote = nullptr;
};
