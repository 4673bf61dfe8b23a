// One undoable step of the share scene's doodling, kept as what the child did rather than as pixels, so that
// a list of them can be written beside a photo and drawn again: a stroke of any pen (the eraser included)
// with the points its finger passed, or a change of backdrop.
#pragma once

#include "Classes/Depends/PenSettings.h"
#include "engine/base/Types.h"

#include <vector>

struct DoodleAction {
    enum class Kind : uint8_t { Stroke, Backdrop };

    Kind kind = Kind::Stroke;

    // A stroke: the pen as it was when the finger went down; where it went down, then every place it moved
    // to (each move runs from the point before it).
    PenSettings pen;
    std::vector<engine::Vec2> points;
    // The magic pen's stamps after the first are drawn at random sizes; these are the sizes, in order.
    std::vector<float> stampScales;

    // A change of backdrop: the backdrop numbers (1 to 4) before and after it.
    int previousBackdrop = 0;
    int backdrop = 0;

    bool operator==(const DoodleAction&) const = default;

    static DoodleAction backdropChange(int from, int to) {
        DoodleAction action;
        action.kind = Kind::Backdrop;
        action.previousBackdrop = from;
        action.backdrop = to;
        return action;
    }
};
