// Pictures of buttons that keep every button usable when a picture is missing or damaged.
#pragma once

#include "engine/base/Types.h"

#include <string>

namespace engine {
class Sprite;
}

// The sprite of the button picture `name` (UI root). When the picture cannot be loaded, a plain rounded
// shape of the size the shipped picture has, so the button keeps its place and still takes touches, and one
// log line. Autoreleased; never nullptr.
engine::Sprite* buttonPicture(const std::string& name);
// The same without the log line, for the second picture of one button (its pressed look).
engine::Sprite* quietButtonPicture(const std::string& name);

// The pressed look of a button: a new sprite of the picture `name` from the UI root (`kind` 1, a plain shape
// standing in as above) or the Content root (any other `kind`), tinted grey (166, 166, 166).
engine::Sprite* grayButtonPicture(const std::string& name, int kind);

// The size of the shipped button picture `name`; a middling button size for names the game does not ship.
engine::Size buttonPictureSize(const std::string& name);
