// The doodle canvas's pen behaviours. 5 is not used.
#pragma once

#include <cstdint>

enum PenType : int32_t {
    PenTypeNone = 0,
    PenTypePlain = 1,
    PenTypeHighlighter = 2,
    PenTypeBicolor = 3,
    PenTypeChalk = 4,
    PenTypeMagic = 6,
    PenTypeEraser = 7,
};
