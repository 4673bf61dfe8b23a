// Colour texts of the pen table: "{r,g,b,a}", four decimal numbers 0..255 in braces.
#pragma once

#include "engine/base/Types.h"

// The colour of the text, or transparent black (0, 0, 0, 0) for every text it cannot use. Out-of-range
// numbers are reported with the line "RGBA less than 255".
engine::Color4B Color4BFromString(const char* text);
