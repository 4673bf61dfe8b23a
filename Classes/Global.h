// Process-wide state fixed at start-up and read by every scene. Main thread only.
#pragma once

#include "Classes/data/Category.h"
#include "engine/base/Types.h"

#include <map>

// The game's design area, 640 x 960.
extern engine::Size design_size;
// The surface in design units: the whole visible area, of which the design area is the centred part.
extern engine::Size screenSize;
// 0 normal resources, 1 high-resolution resources ("-HD" roots, layout numbers doubled).
extern int resourceType;
// Visible bands beside (width) or above and below (height) the design area.
extern float blankArea_width;
extern float blankArea_height;
// Whether sound is shown as on in the menus.
extern bool soundOn;
// Every category of the catalogue by its ID.
extern std::map<int, Category> categories;
