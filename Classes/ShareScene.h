// The last stop of a makeover: the dressed model on a backdrop, doodled on with six pens and an eraser and
// saved as a photo. Pushed over the dress scene; every way out pops back to it as it was left.
#pragma once

#include "Depends/PensLayer.h"
#include "Depends/SliderClickCallBack.h"
#include "Layer/GridViewItemClickCallBack.h"
#include "MyScene.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/render/Image.h"

#include <cstdint>

class WriteNode;
namespace engine {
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

    // The picture of the dressed model, shown 50 points below the centre of the screen.
    void addShotNode(engine::RenderTexture* snapshot);
    void menuCallback(engine::Ref* sender) override;
    void savePhoto(engine::Ref* sender);
    void clickPens(engine::Ref* sender);
    void onGridItemClick(engine::Ref* item, int index) override;
    void SliderClick(float value) override;
    void backPreScene() override;
    void enableMenu();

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

    // The pen table's name of a pen button: its folder, file stem and pen-info key.
    static const char* penName(int pen);

    engine::Sprite* getBackdrop() const { return backdrop; }
    engine::Sprite* getPensPanel() const { return pensPanel; }
    WriteNode* getDoodleCanvas() const { return doodleCanvas; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }
    engine::Menu* getPensMenu() const { return pensMenu; }
    engine::RenderTexture* getSnapshot() const { return snapshot; }
    PensLayer* getPenPicker() const { return penPicker.get(); }
    engine::Image* getSavedImage() const { return savedImage.get(); }
    int getCurrentPen() const { return currentPen; }
    int getModel() const { return model; }

private:
    explicit ShareScene(int model) : model(model) {}
    void addBackdrop();
    void addButtons();
    void addPensPanel();
    void addPenPicker();
    void addDoodleCanvas();
    void loadPenInfo();
    // The menu stays disabled for kMenuLockSeconds after a button's action.
    void lockMenu();
    void choosePencil();
    void chooseMagicPen(int index);
    void chooseColouredPen(int index);
    void leave();

    // Children of the layers; they live as long as the scene.
    engine::Sprite* backdrop = nullptr;
    engine::Sprite* pensPanel = nullptr;
    WriteNode* doodleCanvas = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::Menu* pensMenu = nullptr;
    engine::RenderTexture* snapshot = nullptr;

    engine::RefPtr<engine::Dictionary> penInfo;
    engine::RefPtr<PensLayer> penPicker;
    engine::RefPtr<engine::Image> savedImage;
    int model;
    float bottomMargin = 20;
    // -1 until a pen button is pressed.
    int currentPen = -1;
    // Set once the scene has asked to be popped, so a second way out cannot pop the dress scene too.
    bool leaving = false;
};
