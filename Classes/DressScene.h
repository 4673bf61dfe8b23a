// The dress-up activity: the chosen girl on her backdrop, a paged bar of categories, an icon bar of the
// chosen category's components, stars and a word of praise for every pick, pets that are dragged anywhere,
// and the photo handed to the share scene once the bar has been paged through.
#pragma once

#include "Classes/Layer/ColourSwatches.h"
#include "Classes/Layer/DialogCallback.h"
#include "Classes/Layer/GridViewItemClickCallBack.h"
#include "Classes/Layer/LookShelfLayer.h"
#include "Classes/Layer/TableDelegate.h"
#include "Classes/MyScene.h"
#include "Classes/data/Category.h"
#include "Classes/data/ComponentInfo.h"
#include "Classes/data/Look.h"
#include "Classes/utils/Recolouring.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Dialog;
class DragSprite;
struct Look;
struct PhotoRecipe;
class ShareScene;
class GridView;
class TableView;
namespace engine {
class Array;
class Image;
class MenuItem;
class RenderTexture;
class Sprite;
class Texture2D;
} // namespace engine

class DressScene : public MyScene,
                   public DialogCallback,
                   public GridViewItemClickCallBack,
                   public engine::TableViewDataSource,
                   public engine::TableViewDelegate,
                   public TableDelegate {
public:
    // Confirmation codes, the user data of the dialogs.
    enum DialogCode : intptr_t { kHomeDialog = 1, kResetDialog = 2, kBackDialog = 3 };
    // The bar position of the pets category.
    static constexpr int kPetsIndex = 4;
    static constexpr int32_t kWordSpacingMs = 2000;
    static constexpr int kStarsZOrder = 500;
    static constexpr int kPetZOrder = 180;
    static constexpr float kNextLockSeconds = 0.5f;
    // The picture of a kept look: her and what stands beside her, a quarter of the layout's size.
    static constexpr engine::Size kLookPictureSize{120, 210};

    // Model 1 to 4; null when the base set-up fails.
    static DressScene* scene(int model);
    // The model dressed in the look, taken of a scene dressed for it alone, with no stars in flight and the
    // eyes at rest: the picture a photo whose recipe has no snapshot reopens with. Null (logged) when it
    // cannot be made.
    static engine::RenderTexture* photograph(const Look& look);
    // The share scene of a saved photo as it was when the photo was taken: the snapshot and the doodles kept
    // beside it (else the photograph of its look, and its doodles drawn again), undoable (the recipe as
    // RecipeFile::read gives it; see ShareScene::reopen). Null, with one log line, when it cannot be built.
    static ShareScene* reopen(const PhotoRecipe& recipe);
    void initHome();

    using ExtensionScene::onDress;
    void onDress(ComponentInfo info) override;

    void menuCallback(engine::Ref*) override {}
    void backPreScene() override;
    void backToHome() override;
    void clearMakeup() override;
    void gotoNextScene() override;
    void screenShot() override;
    void lockTableView() override {}
    void unlockTableView() override {}

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size cellSizeForTableIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    void onScrollEnd(int page) override;
    void playScrollSound() override;
    void onGridItemClick(engine::Ref* icon, int index) override;
    void onNegativeClick(void* code) override;
    void onPositiveClick(void* code) override;

    // Fills the icon bar with the category's components; null does nothing. An item whose picture is not here
    // yet (still on its way to the browser) shows as a placeholder until it comes.
    void refreshIconBar(const Category* category);
    // Only n = 10 plays one of the selection sounds.
    void playSelectSound(int n);
    // One word of praise, at most one every kWordSpacingMs.
    void playModelWord();
    // A random complete outfit: a hair style, a dress or a top and a skirt, shoes and, each by a coin toss, a
    // necklace and an accessory; the pet stays. Stars and praise as for a pick.
    void surpriseMe();
    void eyeAction();
    void eyeblink();

    // Kept looks. The keep button keeps the look she wears in the first free place of the shelf (a look kept
    // already is not kept twice); on a full shelf it opens the shelf to choose the look to replace. Her
    // picture is drawn at once; it is made small and kept on the work queue, and the hanger answers when that
    // is done (at once when the queue runs inline).
    void keepLook();
    // Keeps the look she wears in the place, over `replacing` (nothing: into a free place); anything but Kept
    // is logged by the shelf.
    LookShelf::Keeping keepLookIn(int place, const std::optional<Look>& replacing);
    // The wardrobe: the shelf opens once it is read and her picture made, on the work queue (at once when the
    // queue runs inline).
    void openLookShelf(LookShelfLayer::Mode mode);
    // The shelf as read, offering to keep `current` (a look and its picture).
    void openLookShelf(LookShelfLayer::Mode mode, const LookShelf::Contents& contents,
                       LookShelf::Kept current);
    // Puts a kept look on, with stars and a word of praise as a pick has; a look of another model replaces
    // this scene with hers.
    void wearLook(const Look& look);
    // The PNG picture of the look she wears; empty (logged) when it cannot be made.
    std::vector<uint8_t> lookPicture();
    // The look she wears drawn at twice the picture's size (LookPicture::cardPng makes the picture of it, on
    // any thread); null (logged) when it cannot be drawn.
    engine::RefPtr<engine::Image> drawLook();

    // What she wears now.
    Look currentLook() const;
    // Dresses her in the look (of the same model): categories the look leaves empty are taken off, the pet is
    // put where it stood or taken away. Components the catalogue no longer has for this model are left out
    // with one log line. False, logged, for a look of another model.
    bool putOn(const Look& look);
    // The pet worn and where it stands in layout coordinates; taking a category off; placing a pet (at its
    // own place when `layout` is empty) or taking it away.
    std::optional<Look::Pet> getPet() const;
    const Category* getPetsCategory() const;
    void takeOffCategory(int categoryId);
    void placePet(const ComponentInfo& pet, int index, std::optional<engine::Vec2> layout = std::nullopt);
    void removePet();
    static constexpr float kPetSlideSeconds = 0.15f;

    // Colours. A pick is 0 for the drawn colour, k for the k-th colour of the category's palette
    // (ItemColours). Recolours what she wears in the category: at once from pictures made already, else from
    // the work queue. False (logged) when nothing recolourable is worn there or the pick is not one of its
    // colours.
    bool setColour(int categoryId, int pick);
    // What recolouring a layer picture (a name under Content/) of the component needs for the pick; nothing
    // for a pick that is not one of its colours.
    static std::optional<Recolouring::Request>
    colourRequest(const std::string& layerPicture, const std::string& category, int componentId, int pick);
    // Category ID to pick, for every category worn in another colour than its drawn one.
    const std::map<int, int>& getWornColours() const { return _colours; }
    // Waits for the recolouring still under way, so that a picture of her shows the colours chosen.
    void settleColours();
    ColourSwatches* getSwatches() const { return _swatches; }

    void onEnter() override;

    int getModel() const { return _model; }
    const std::string& getBodyPictureName() const { return _bodyPictureName; }
    const std::vector<Category>& getCategories() const { return _dressCategories; }
    const std::vector<ComponentInfo>& getComponents() const { return _components; }
    int getLastCategoryIndex() const { return _lastCategoryIndex; }
    TableView* getCategoryBar() const { return _categoryBar; }
    GridView* getIconBar() const { return _iconBar; }
    engine::Sprite* getIconPanel() const { return _iconPanel; }
    engine::Sprite* getBody() const { return _body; }
    engine::Sprite* getClosedEyes() const { return _closedEyes; }
    engine::Sprite* getActivePageDot() const { return _activePageDot; }
    engine::MenuItem* getSurpriseButton() const { return _surpriseButton; }
    engine::MenuItem* getKeepButton() const { return _keepButton; }
    engine::MenuItem* getShelfButton() const { return _shelfButton; }
    // Category ID to the ID of the component worn in it, for every category worn but the pets.
    const std::map<int, int>& getWornComponents() const { return _worn; }

private:
    explicit DressScene(int model);

    void addModel();
    void addRollingEyes(engine::Sprite* eyes);
    void addCategoryBar();
    void addIconPanel();
    void addPageDots();
    void addSurpriseButton();
    void addLookButtons();
    // Under the category bar, below the page dots.
    void addSwatches();
    // The swatches of what she wears in the category opened last; none when that cannot be recoloured.
    void refreshSwatches();
    // A swatch was tapped: the colour, with stars and a word of praise as a pick has.
    void pickColour(int pick);
    void setLayerPicture(int tag, engine::Texture2D* picture);
    // Colours for the surprise outfit: each recolourable category worn keeps its drawn colour or takes one of
    // its palette, and at most one strong colour goes into the outfit. The picks, for the log.
    std::string surpriseColours();
    // A round button of the UI layer whose centre's left or right edge sits at a design point.
    engine::MenuItem* addSideButton(const char* picture, engine::Vec2 designPoint, float anchorX,
                                    std::function<void()> onTap);
    // The look's picture flies from her to the shelf button, so the child sees where it went.
    void showKept(const std::vector<uint8_t>& picture);
    // Work on the shelf with the look she wears, done on the work queue: the shelf, the look as it was when
    // asked for and its picture, and what keeping it and reading the shelf gave.
    struct LookWork {
        LookShelf shelf;
        LookShelf::Kept look;
        LookShelf::Keeping keeping;
        LookShelf::Contents contents;
    };
    // Draws her now; makes her picture and then does `work` on the work queue, and `answer` on the game
    // thread the frame after, while the scene runs (a scene left meanwhile says nothing).
    void postLookWork(std::function<void(LookWork&)> work, std::function<void(const LookWork&)> answer);
    // The hanger's answer once the look is kept, or could not be: it flies to the wardrobe, the full shelf
    // opens, or the hanger shakes.
    void answerKeep(const LookWork& work);
    void lockLookButtons();
    void shakeKeepButton();
    // The side buttons are drawn over the pet: one dropped with its middle under one of them slides sideways
    // towards the middle of the screen until it is clear of them, so it can be picked up again.
    void slideClearOfSideButtons(DragSprite* pet);
    // The bar's category of that catalogue name, or null.
    const Category* categoryNamed(const char* name) const;
    // Puts on a random component of the category, another than the one worn where there is a choice; its
    // picture name after a space, for the log.
    std::string wearRandom(const char* categoryName);
    void takeOff(const char* categoryName);
    // A content picture of the model at a layout position; null (logged) when it cannot be loaded.
    engine::Sprite* addModelSprite(const std::string& picture, engine::Vec2 layout, int zOrder);
    void setIconPanelVisible(bool visible);
    // While the row shows placeholders: once one's picture came, the row is filled again and a pick that waited
    // for that item is made.
    void checkArrivals();
    // The icon bar takes touches ahead of everything at its priority, so only while it shows and no
    // confirmation is open: a hidden bar would take the pets' drags, an open one the dialog's buttons.
    void updateIconBarTouch();
    // -1 is the engine's untagged value.
    void showDialog(Dialog* dialog, int zOrder, int tag = -1);
    void addStars();
    void moveActivePageDot(int page);
    // The share scene of the model over the shot, keeping `lookText` for its photos' recipes; null (logged)
    // without a shot or when it cannot be built.
    static ShareScene* shareScene(int model, engine::RenderTexture* shot, std::string lookText);
    // A confirmation with this scene as listener, texts in the device's language; null when it cannot be
    // built.
    Dialog* makeDialog(DialogCode code, const char* negativeKey, const char* contentKey, bool oneLineBreak);
    // The confirmation on stage, if any.
    Dialog* openDialog() const;
    float pageWidth() const;

    bool _blinking = false;
    engine::Sprite* _closedEyes = nullptr;    // in the content layer
    engine::Sprite* _activePageDot = nullptr; // in the UI layer
    int32_t _lastWordTime = 0;
    TableView* _categoryBar = nullptr; // in the UI layer
    std::vector<Category> _dressCategories;
    int _lastCategoryIndex = -1;
    engine::Sprite* _body = nullptr;      // in the content layer
    engine::Sprite* _iconPanel = nullptr; // in the UI layer
    GridView* _iconBar = nullptr;         // in the icon panel
    engine::RefPtr<engine::Array> _icons;
    Category _currentCategory;
    int _model;
    std::string _bodyPictureName;
    // The icons' user data point into this list; it changes only with the icons.
    std::vector<ComponentInfo> _components;
    // The size of the row's pictures, for the placeholders (the last picture seen; the shipped icons' before).
    engine::Size _iconSize{110, 110};
    // The row's index of a placeholder tapped, picked once its picture comes; -1 for none.
    int _pickOnArrival = -1;
    std::map<int, int> _worn;
    engine::MenuItem* _surpriseButton = nullptr; // in the UI layer
    engine::MenuItem* _keepButton = nullptr;     // in the UI layer
    engine::MenuItem* _shelfButton = nullptr;    // in the UI layer
    // The catalogue ID of the pet beside her, 0 for none.
    int _petId = 0;
    // Category ID to pick, only for colours other than drawn; category ID to the worn layers' picture names.
    std::map<int, int> _colours;
    std::map<int, std::vector<std::string>> _wornPictures;
    ColourSwatches* _swatches = nullptr; // in the UI layer
    // Recolourings posted and not yet back.
    int _colourJobs = 0;
};
