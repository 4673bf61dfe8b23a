// One draw or change of state of the compositor, as a damage-tracked frame records it and as the compositor
// carries it out.
#pragma once

#include "engine/render/PixmanHelpers.h"

#include <cstdint>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::raster {

enum class Kind : uint8_t {
    Texture,
    Trapezoids,
    Fill,
    Clear,
    PushClip,
    PopClip,
    BeginGroup,
    EndMask,
    EndMasked
};

// `box` bounds the target pixels it can change (a group's end stands for everything its group drew); `key`
// covers everything that decides those pixels, so two commands with one key draw the same.
struct DrawCommand {
    Kind kind = Kind::Fill;
    Box box;
    uint64_t key = 0;
    const Texture2D* texture = nullptr; // alive until the frame is composed; never read from an older frame
    Box sub;
    pixman_f_transform toRows{};
    Color4B color; // the tint of a texture, the premultiplied colour of a fill or polygon
    pixman_op_t op = PIXMAN_OP_OVER;
    std::vector<pixman_trapezoid_t> traps;
    Box clip; // PushClip
    float threshold = 0;
    bool inverted = false;
};

} // namespace engine::raster
