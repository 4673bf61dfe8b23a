/*
 * Looks a picture up and falls back to a blank sprite, so callers can position and nest the result
 * unchecked.
 */
#include "Classes/Depends/PictureOrEmpty.h"

#include "Classes/utils/Util.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

engine::Sprite* pictureOrEmpty(const std::string& name) {
    if (engine::Sprite* sprite = Util::getUISprite(name)) return sprite;
    engine::log("picture %s is missing, an empty sprite stands in", name.c_str());
    return engine::Sprite::create();
}
