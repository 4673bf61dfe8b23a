// Everything the doodle canvas needs to draw a stroke as it was drawn: the pen behaviour, its brush pictures
// and the colours and size applied when the stroke began.
#pragma once

#include "Classes/Depends/PenType.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <string>

struct PenSettings {
    PenType type = PenTypeNone;
    // As given to the canvas, relative to the asset root; empty for the pen type's default picture.
    std::string brushPath;
    std::string secondPath;
    engine::Color3B mainColor{0, 0, 255};
    uint8_t mainOpacity = 255;
    engine::Color3B secondColor{0, 0, 255};
    uint8_t secondOpacity = 5;
    float brushScale = 1.0f;

    bool operator==(const PenSettings& other) const {
        return type == other.type && brushPath == other.brushPath && secondPath == other.secondPath &&
               mainColor == other.mainColor && mainOpacity == other.mainOpacity &&
               secondColor == other.secondColor && secondOpacity == other.secondOpacity &&
               brushScale == other.brushScale;
    }
};
