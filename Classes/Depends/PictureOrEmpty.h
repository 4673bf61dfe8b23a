// Sprites of interface pictures that keep a layout whole when a picture is missing.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

// The sprite of the picture (UI root), or an empty sprite and one log line naming the picture. Autoreleased.
engine::Sprite* pictureOrEmpty(const std::string& name);
