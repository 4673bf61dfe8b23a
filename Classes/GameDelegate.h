// The game's application delegate: after the launch it clears what interrupted writes left behind, opens
// the content database, loads the category map
// and shows the first scene. Sent to the background it also silences the sound.
#pragma once

#include "Classes/LaunchDelegate.h"

class GameDelegate : public LaunchDelegate {
public:
    engine::Size getDesignSize() override { return engine::Size(640, 960); }
    void onStart() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    static void removeStaleTemporaries();
    static void nameWherePhotosGo();
    static void setupVisibleArea();
    static void loadCategories();
    static void runFirstScene();
};
