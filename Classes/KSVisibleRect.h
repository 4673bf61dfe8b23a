// Places nodes relative to the centred design area or to an edge of the visible area. The design area is
// scaled uniformly to fit the surface; the real design size is the whole surface in design units.
#pragma once

#include "engine/base/Types.h"

namespace engine {
class Node;
}

// Per axis, what a coordinate passed to setPosition is measured from; BORDER_NONE on either axis means a
// coordinate inside the centred design area.
enum BorderType {
    BORDER_NONE = 0,
    BORDER_TOP = 2,
    BORDER_BOTTOM = 4,
    BORDER_LEFT = 8,
    BORDER_RIGHT = 16,
    BORDER_RAW_X = 32,
    BORDER_RAW_Y = 64,
};

class KSVisibleRect {
public:
    // Frame size in pixels, design size in design units.
    static void setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize);
    // Recomputes the design offset from the real design size and logs it.
    static void calculateOffset();
    static void setPosition(engine::Node* node, float x, float y, BorderType borderX = BORDER_NONE,
                            BorderType borderY = BORDER_NONE);

    static engine::Size getRealDesignSize();
    static engine::Size getDesignSize();
    static engine::Size getFrameSize();
    // Pixels per design unit.
    static float getRealDesignScale();
    // The design area's lower-left corner inside the real design size.
    static engine::Vec2 getDesignOffset();
};
