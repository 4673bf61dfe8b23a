// The title scene: backdrop, pulsing play button, sound switch, more games, the photo album, the menu music,
// and a confirmation before the Back key quits the game.
#pragma once

#include "Classes/Layer/DialogCallback.h"
#include "Classes/MyScene.h"

namespace engine {
class Menu;
class MenuItemImage;
} // namespace engine

class HomeScene : public MyScene, public DialogCallback {
public:
    enum Command : intptr_t { kSound = 1, kMore = 3, kPlay = 6, kAlbum = 7 };
    static constexpr int kQuitDialogZOrder = 9999;

    // Null when the base set-up fails.
    static HomeScene* scene();
    // `mode` (the other scenes pass 2 when they return home) changes nothing.
    static HomeScene* scene(int mode);
    // Starts decoding the title's pictures in the background, so they are ready when the scene is built.
    static void prefetchPictures();

    void initHome();
    void initMenuLayer();
    void controlMenuCallback(engine::Ref* item) override;
    void requestMoregame();
    void unLockMenu();
    void onKeyBack() override;
    void onEnter() override;

    void onNegativeClick(void* data) override;
    void onPositiveClick(void* data) override;

    void screenShot() override {}
    void clearMakeup() override {}
    void gotoNextScene() override {}
    void lockTableView() override {}
    void unlockTableView() override {}
    void menuCallback(engine::Ref*) override {}

    engine::Menu* getMenu() const { return _menu; }
    bool isQuitDialogOpen() const { return _quitDialogOpen; }

private:
    HomeScene() = default;
    engine::MenuItemImage* makeButton(const std::string& picture, Command command, const engine::Vec2& anchor,
                                      const engine::Vec2& designPosition);
    void showSoundState(engine::MenuItemImage* item);
    void loadCatalogue();

    bool _quitDialogOpen = false;
    engine::Menu* _menu = nullptr; // owned by the UI layer
};
