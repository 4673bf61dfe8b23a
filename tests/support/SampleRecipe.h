// A small recipe of a 720 x 1280 photo for the tests that write or read one: model 2 in her first hair,
// dress and shoes with her second pet, one magic stamp, then the third backdrop.
#pragma once

#include "Classes/data/PhotoRecipe.h"

inline PhotoRecipe sampleRecipe() {
    PhotoRecipe r;
    // The frame of a 720 x 1280 screen: its visible area in design units.
    r.frameWidth = 640;
    r.frameHeight = 1138;
    r.look = "look/1;m=2;w=21:107,22:121,27:179;p=166@459.5,740";
    DoodleAction magic;
    magic.pen.type = PenTypeMagic;
    magic.pen.brushPath = "UI/share/doodles/magic_pen/magic_pen_10.png";
    magic.points = {{100, 200}, {300, 400}};
    magic.stampScales = {0.75f};
    r.actions = {magic, DoodleAction::backdropChange(2, 3)};
    return r;
}
