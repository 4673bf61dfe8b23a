// The last stop of a makeover: the dressed model on a backdrop, doodled on with six pens and an eraser and
// saved as a photo. Pushed over the dress scene; every way out pops back to it as it was left.
#pragma once

#include "Classes/Depends/CanvasDelta.h"
#include "Classes/Depends/CanvasRows.h"
#include "Classes/Depends/DoodleAction.h"
#include "Classes/Depends/PenType.h"
#include "Classes/Depends/PensLayer.h"
#include "Classes/Depends/SliderClickCallBack.h"
#include "Classes/Layer/GridViewItemClickCallBack.h"
#include "Classes/MyScene.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/render/Image.h"
#include "jni/utils/AlumnAdapter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DoodleHistory;
struct PhotoRecipe;
class WriteNode;
namespace engine {
class MenuItem;
class Menu;
class RenderTexture;
class Sprite;
} // namespace engine

class ShareScene : public MyScene, public GridViewItemClickCallBack, public SliderClickCallBack {
public:
    enum Button : intptr_t { kBackdrop = 1, kPens = 2, kEraser = 3, kPrevious = 4, kPhoto = 5 };
    static constexpr int kPenCount = 6;
    static constexpr float kMenuLockSeconds = 0.3f;
    // One after the engine menus' priority, which the pens strip keeps.
    static constexpr int kButtonsTouchPriority = -127;

    // Null when the set-up fails.
    static ShareScene* scene(int model);
    bool initScene() override;

    // Opens the scene on a saved photo (its recipe as RecipeFile::read gives it): the snapshot and the
    // doodles kept beside the photo are read on the work queue and put in place once they are in, the
    // doodles undoable as far as their steps were kept; a photo without usable kept doodles has its
    // recipe's actions drawn again (replayDoodles). `photographLook` gives the snapshot of a photo whose own
    // is not kept or cannot be read (null when it cannot be made).
    using Photographer = std::function<engine::RenderTexture*()>;
    void reopen(const PhotoRecipe& recipe, Photographer photographLook);
    // A saved photo's doodles (its recipe's actions), drawn again over the first frames on the stage and
    // undoable again.
    void replayDoodles(std::vector<DoodleAction> actions);
    // Until a reopened photo's doodles are back, the scene takes no touch and no button but Back.
    bool isReopening() const { return _awaitingKept || isReplaying(); }
    bool isReplaying() const { return _nextReplay < _replay.size(); }
    // How much each frame draws again, in diagonals of the frame walked by the pens (see replayCost): the
    // same share on every machine, so a replay takes the same frames wherever it runs. At least one action
    // is drawn a frame, however costly.
    static constexpr double kReplayDiagonalsPerFrame = 1;
    // Test seam: the share of each frame; 0 gives one action a frame.
    static void setReplayDiagonalsPerFrame(double diagonals);

    // The picture of the dressed model, shown 50 points below the centre of the screen.
    void addShotNode(engine::RenderTexture* snapshot);
    // The look in the snapshot (Look::toText), kept in every photo's recipe; without one a photo gets none.
    void setLook(std::string look) { _look = std::move(look); }
    void menuCallback(engine::Ref* sender) override;
    // Renders the scene's own content and saves it as a photo; the scene keeps no copy of it.
    void savePhoto(engine::Ref* sender);
    // Hears each photo as it is taken, before it is saved (for tests: the scene lets the picture go).
    using PhotoListener = std::function<void(const engine::Image& photo)>;
    void setPhotoListener(PhotoListener listener) { _photoListener = std::move(listener); }
    void clickPens(engine::Ref* sender);
    void onGridItemClick(engine::Ref* item, int index) override;
    void SliderClick(float value) override;
    void backPreScene() override;
    void enableMenu();
    // One step back or forth through the doodling: strokes and backdrops.
    void undo();
    void redo();

    void screenShot() override {}
    void clearMakeup() override {}
    void gotoNextScene() override {}
    void lockTableView() override {}
    void unlockTableView() override {}

    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    // A doodle whose touch is taken away stays as drawn so far.
    void touchCancelled(engine::Touch* touch) override;

    // The pen table's name of a pen button: its folder, file stem and pen-info key.
    static const char* penName(int pen);

    engine::Sprite* getBackdrop() const { return _backdrop; }
    engine::Sprite* getPensPanel() const { return _pensPanel; }
    WriteNode* getDoodleCanvas() const { return _doodleCanvas; }
    engine::Menu* getButtonMenu() const { return _buttonMenu; }
    engine::Menu* getPensMenu() const { return _pensMenu; }
    engine::RenderTexture* getSnapshot() const { return _snapshot; }
    // Null until a coloured pen is first chosen.
    PensLayer* getPenPicker() const { return _penPicker.get(); }
    int getCurrentPen() const { return _currentPen; }
    int getModel() const { return _model; }
    int getBackdropNumber() const { return _backdropNumber; }
    DoodleHistory* getHistory() const { return _history.get(); }
    engine::MenuItem* getUndoButton() const { return _undoButton; }
    engine::MenuItem* getRedoButton() const { return _redoButton; }

private:
    explicit ShareScene(int model);
    ~ShareScene() override;
    void addBackdrop();
    void addButtons();
    void addHistoryButtons();
    void addPensPanel();
    // The pen picker, made on first use; null (logged) when it cannot be made.
    PensLayer* penPicker();
    void addDoodleCanvas();
    void loadPenInfo();
    // The menu stays disabled for kMenuLockSeconds after a button's action.
    void lockMenu();
    void choosePencil();
    void chooseMagicPen(int index);
    void chooseColouredPen(int index);
    void leave();
    void setCanvasPen(PenType type, const std::string& brushPath);
    void chooseBackdrop(int number);
    void showBackdrop(int number);
    // `before`: the rows of the base canvas the action may have changed, as they were (none for a backdrop).
    void record(DoodleAction&& action, const CanvasRows& before = CanvasRows());
    void stepThroughHistory(bool back);
    uint32_t* canvasPixels() const;
    void updateHistoryButtons();
    void endDoodleTouch(engine::Touch* touch);
    // Does the action again as it was done, undoable.
    void replay(const DoodleAction& action);
    void replaySome();
    // What drawing the action again costs, in pixels walked inside the frame.
    double replayCost(const DoodleAction& action) const;
    // What the work queue read for a reopened photo.
    struct Kept;
    static void readKept(Kept& kept);
    void takeKept(Kept& kept);
    // The kept doodles on the canvas and in the history; false, with nothing changed, when they do not
    // fit them.
    bool restoreDoodles(Kept& kept);
    void lockWhileReopening();
    // Writes the recipe, the snapshot and the doodles of what the photo shows once the photo has settled;
    // nothing without a look.
    AlumnAdapter::Settled recipeWriter() const;
    // The doodle canvas as it is and its newest undo steps, for keeping beside a photo; null without one.
    struct DoodleCopy {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        std::vector<CanvasDelta> steps;
    };
    std::shared_ptr<const DoodleCopy> copyDoodles() const;

    // Children of the layers; they live as long as the scene.
    engine::Sprite* _backdrop = nullptr;
    engine::Sprite* _pensPanel = nullptr;
    WriteNode* _doodleCanvas = nullptr;
    engine::Menu* _buttonMenu = nullptr;
    engine::Menu* _pensMenu = nullptr;
    engine::RenderTexture* _snapshot = nullptr;
    engine::MenuItem* _undoButton = nullptr;
    engine::MenuItem* _redoButton = nullptr;

    engine::RefPtr<engine::Dictionary> _penInfo;
    engine::RefPtr<PensLayer> _penPicker;
    PhotoListener _photoListener;
    std::string _look;
    // A reopened photo's actions, drawn again from _nextReplay on.
    std::vector<DoodleAction> _replay;
    size_t _nextReplay = 0;
    // While the work queue reads what a reopened photo kept; what makes its snapshot if its own cannot be
    // read.
    bool _awaitingKept = false;
    Photographer _photographLook;
    // Null without a doodle canvas.
    std::unique_ptr<DoodleHistory> _history;
    int _model;
    // The backdrop shown, 1 to 4; each model starts on her own.
    int _backdropNumber;
    // The one finger that doodles, -1 while none does: a second finger neither draws nor cuts into the
    // stroke.
    int _doodleTouchId = -1;
    float _bottomMargin = 20;
    // -1 until a pen button is pressed.
    int _currentPen = -1;
    // Set once the scene has asked to be popped, so a second way out cannot pop the dress scene too.
    bool _leaving = false;
};
