// The model selection: four overlapping girls, each in a picture-tested menu of its own, so a touch picks the
// girl whose visible pixels are under the finger; the choice hands the model number to the dress scene.
#pragma once

#include "Classes/MyScene.h"

#include <array>

class RectMenu;

class SelectScene : public MyScene {
public:
    static constexpr float kUnlockDelay = 1.2f;

    // Null when the base set-up fails.
    static SelectScene* scene();

    void initMenuLayer();
    void initPage();
    void menuCallback(engine::Ref* sender) override;
    void unLockMenu();
    void backPreScene() override;

    void screenShot() override {}
    void clearMakeup() override {}
    void gotoNextScene() override {}
    void lockTableView() override {}
    void unlockTableView() override {}

    // Model 1 to 4, or null.
    RectMenu* getModelMenu(int model) const;

private:
    SelectScene() = default;
    void setModelMenusEnabled(bool enabled);
    void showDressScene(int model);

    // Models 1, 2, 3 and 4; children of the content layer.
    std::array<RectMenu*, 4> _modelMenus{};
};
