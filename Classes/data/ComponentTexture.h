// One picture layer of a component, placed on the model at Position (layout coordinates).
#pragma once

#include "engine/base/Types.h"

#include <string>

struct ComponentTexture {
    std::string ImageName;
    int ZOrder = 0;
    engine::Vec2 Position;
};
