// One component (a garment, a hair style, an accessory or a pet) with its picture layers in stored order.
#pragma once

#include "Classes/data/ComponentTexture.h"

#include <string>
#include <vector>

struct ComponentInfo {
    int ID = 0;
    int CategoryID = 0;
    std::string ImageName;
    float Scale = 0;
    std::vector<ComponentTexture> textures;
};
