// The album's big view: one photo at a time on the album's white card over the album's background, turned by a swipe or by the arrows,
// with buttons to go back to the grid, to delete the photo (the scene asks a grown-up first) and, for a photo
// whose recipe can be read, to draw on it again. One finger turns the pages; another finger meanwhile is
// ignored. Only the photo shown and its two neighbours are decoded; only the shown one's recipe is read.
#pragma once

#include "Classes/data/PhotoRecipe.h"
#include "Classes/utils/AlbumPhoto.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace engine {
class Menu;
class MenuItem;
class Scale9Sprite;
class Sprite;
class Texture2D;
} // namespace engine

class PhotoViewer : public engine::LayerColor {
public:
    // Behind the buttons (the engine menus' -128), ahead of the scene base (-20).
    static constexpr int kTouchPriority = -30;
    // A swipe this long (design units) turns the page; a shorter one springs back.
    static constexpr float kTurnDistance = 80;
    static constexpr float kTurnSeconds = 0.2f;
    // The buttons take no second tap for this long.
    static constexpr float kMenuLockSeconds = 0.5f;

    // What the viewer tells its owner, named after the button tapped; what follows is the owner's business.
    struct Actions {
        std::function<void()> onClose;
        // The delete button, under the photo at this index.
        std::function<void(int index)> onDelete;
        // "Draw on it again", under a photo whose recipe this is.
        std::function<void(const PhotoRecipe& recipe)> onDrawAgain;
    };

    // Not added to any parent; null when it cannot be built.
    static PhotoViewer* create(std::vector<AlbumPhoto> photos, int index, Actions actions);

    // Shows another list (after a deletion, or with a new photo) at `index`, clamped to it; the list is not
    // empty.
    void showPhotos(std::vector<AlbumPhoto> photos, int index);
    // One photo on (+1, older) or back (-1, newer), sliding; nothing at the ends or while a page turns.
    void turn(int step);

    int getIndex() const { return _index; }
    const AlbumPhoto& getPhoto() const { return _photos[size_t(_index)]; }
    bool isTurning() const { return _turning; }
    engine::Sprite* getShownSprite() const { return _pages[1]; }
    engine::Menu* getMenu() const { return _menu; }
    engine::MenuItem* getCloseButton() const { return _closeButton; }
    engine::MenuItem* getDeleteButton() const { return _deleteButton; }
    engine::MenuItem* getPreviousButton() const { return _previousButton; }
    engine::MenuItem* getNextButton() const { return _nextButton; }
    // Shown only while the photo's recipe can be read.
    engine::MenuItem* getDrawAgainButton() const { return _drawAgainButton; }

    void onEnter() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    // The page springs back; nothing turns.
    void touchCancelled(engine::Touch* touch) override;

private:
    PhotoViewer(std::vector<AlbumPhoto> photos, int index, Actions actions);
    bool build();
    engine::MenuItem* addButton(const char* picture, engine::Vec2 anchor, engine::Vec2 position,
                                std::function<void()> action);
    // Puts the photos at index - 1, index, index + 1 on the three pages, decoding only what is missing.
    void showPages();
    engine::Texture2D* pictureOf(int photo);
    // Reads the shown photo's recipe and offers "draw on it again" when there is one.
    void offerRecipe();
    void lockMenu();
    void settle(int step);
    void springBack();
    float pageWidth() const;
    // The height of the cards' middle, between the buttons above and below.
    float pageMiddleY() const;
    void addBackground();

    std::vector<AlbumPhoto> _photos;
    int _index;
    Actions _actions;
    bool _turning = false;
    // The finger that swipes, -1 while none does, and where it went down.
    int _swipeTouchId = -1;
    float _swipeStartX = 0;
    // Decoded photos by index: the one shown and its neighbours.
    std::map<int, engine::RefPtr<engine::Texture2D>> _pictures;
    std::optional<PhotoRecipe> _recipe;

    // Children; they live as long as the viewer.
    engine::Node* _strip = nullptr;
    engine::Sprite* _pages[3] = {nullptr, nullptr, nullptr};
    // The card under each page's photo.
    engine::Scale9Sprite* _cards[3] = {nullptr, nullptr, nullptr};
    engine::Menu* _menu = nullptr;
    engine::MenuItem* _closeButton = nullptr;
    engine::MenuItem* _deleteButton = nullptr;
    engine::MenuItem* _previousButton = nullptr;
    engine::MenuItem* _nextButton = nullptr;
    engine::MenuItem* _drawAgainButton = nullptr;
};
