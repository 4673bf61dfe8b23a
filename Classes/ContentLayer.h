// The transparent, window-sized middle layer of every scene: the parent of the model and what she wears.
#pragma once

#include "engine/scene/Layer.h"

class ContentLayer : public engine::LayerColor {
public:
    // Autoreleased; RGBA (150, 100, 200, 0) at (0, 0), so its coordinates are the scene's.
    static ContentLayer* create();
};
