// The common base of every game scene: Back-key routing to backPreScene, a non-swallowing touch registration,
// sounds under "Sounds/", grey pressed pictures, placement from the 768 x 1024 layout space and, for the
// dress scene, the tool menu (previous, next and the settings menu).
#pragma once

#include "Classes/ExtensionScene.h"
#include "Classes/KSVisibleRect.h"
#include "Classes/KeypadDelegate.h"
#include "Classes/Layer/ShrinkMenuCallback.h"
#include "engine/input/TouchDelegate.h"

#include <cstdint>
#include <string>

namespace engine {
class Menu;
class Ref;
class Sprite;
} // namespace engine

class MyScene : public ExtensionScene,
                public KeypadDelegate,
                public ShrinkMenuCallback,
                public engine::TargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = -20;
    // Command numbers in the user data of items wired to controlMenuCallback.
    enum Command : intptr_t { kMoreGames = 2, kPrevious = 3, kNext = 4, kHome = 5 };

    bool initScene() override;

    virtual void menuCallback(engine::Ref* item);
    virtual void backToHome();
    virtual void backPreScene();
    virtual void screenShot() = 0;
    virtual void clearMakeup() = 0;
    virtual void gotoNextScene() = 0;
    virtual void lockTableView() = 0;
    virtual void unlockTableView() = 0;

    void onKeyBack() override;
    void onMenuClick(int index, engine::Ref* item) override;
    void onOpening() override;
    void onClosing() override;
    virtual void controlMenuCallback(engine::Ref* item);

    void onEnter() override;
    void onExit() override;
    // Claims nothing: only scenes that override these react to touches.
    bool touchBegan(engine::Touch*) override { return false; }
    void touchMoved(engine::Touch*) override {}
    void touchEnded(engine::Touch*) override {}
    void touchCancelled(engine::Touch*) override {}

    void initToolMenu();
    // (x, y) in the 768 x 1024 layout space; the border types are not used.
    void adjustPos(engine::Node* node, float x, float y, BorderType borderX = BORDER_NONE,
                   BorderType borderY = BORDER_NONE);
    int32_t playSound(const std::string& name, bool loop = false);
    void delayEnable();
    static engine::Sprite* getGray(const std::string& name, int kind);
    void showMoreGame();
    void showPrivacy();

    engine::Menu* getToolMenu() const { return _toolMenu; }
    int getDialogTag() const { return _dialogTag; }

protected:
    // Design units scaled to the visible area, as the buttons of the scenes are placed.
    static engine::Vec2 scaledToScreen(float x, float y);
    // The command number an item carries in its user data.
    static intptr_t commandOf(engine::Ref* item);

    engine::Menu* _toolMenu = nullptr; // owned by the UI layer
    int32_t _dialogTag = 5322;
};
