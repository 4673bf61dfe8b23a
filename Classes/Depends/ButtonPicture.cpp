#include "Classes/Depends/ButtonPicture.h"

#include "Classes/utils/Util.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The shipped pictures' sizes; round buttons carry a drop shadow 6 pixels below the disc.
const std::map<std::string, engine::Size>& shippedSizes() {
    // Built at the first call, so it does not depend on the order in which static objects of other
    // source files are set up.
    static const std::map<std::string, engine::Size> sizes{
        {"home/btn_play.png", {220, 226}},
        {"home/home_btn_sound_on.png", {110, 116}},
        {"home/home_btn_sound_off.png", {110, 116}},
        {"home/home_btn_more.png", {120, 126}},
        {"public_btn_prev.png", {110, 116}},
        {"public_btn_next.png", {110, 116}},
        {"public_btn_home.png", {110, 116}},
        {"public_btn_set_on.png", {100, 106}},
        {"set_btn_sound_on.png", {90, 96}},
        {"set_btn_sound_off.png", {90, 96}},
        {"set_btn_home.png", {90, 96}},
        {"set_btn_reset.png", {90, 96}},
        {"dialog_btn_yes.png", {150, 96}},
        {"dialog_btn_no.png", {150, 96}},
        {"selectscene/role_1.png", {234, 700}},
        {"selectscene/role_2.png", {346, 897}},
        {"selectscene/role_3.png", {238, 586}},
        {"selectscene/role_4.png", {302, 709}},
        {"share/bg.png", {110, 116}},
        {"share/open.png", {120, 126}},
        {"share/eraser.png", {110, 116}},
        {"share/photo.png", {110, 116}},
        {"share/doodles/colour/close.png", {80, 86}},
        {"share/doodles/icon_pencil.png", {90, 110}},
        {"share/doodles/icon_highlighters.png", {90, 110}},
        {"share/doodles/icon_bicolor.png", {90, 110}},
        {"share/doodles/icon_chalk.png", {90, 110}},
        {"share/doodles/icon_watercolour.png", {90, 110}},
        {"share/doodles/icon_magic_pen.png", {90, 110}},
        {"home/btn_album.png", {120, 126}},
        {"album/card.png", {184, 310}},
        {"album/delete.png", {120, 126}},
        {"album/folder.png", {100, 106}},
        {"album/previous.png", {100, 106}},
        {"album/next.png", {100, 106}},
    };
    return sizes;
}

// A pale capsule with a lilac rim, edges smoothed over one pixel.
engine::Sprite* plainShape(const engine::Size& size) {
    const int w = int(size.width), h = int(size.height);
    // Half the shorter side as radius makes the short ends round: 110 x 116 has a radius of 55 and
    // a straight piece of 6 between the two half discs.
    const float radius = std::min(size.width, size.height) / 2, rim = 4;
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createFromPixels(w, h, [&](int x, int y) {
        // Signed distance from the capsule's outline, negative inside.
        const float qx =
            std::max(std::fabs(float(x) + 0.5f - size.width / 2) - (size.width / 2 - radius), 0.0f);
        const float qy =
            std::max(std::fabs(float(y) + 0.5f - size.height / 2) - (size.height / 2 - radius), 0.0f);
        const float distance = std::hypot(qx, qy) - radius;
        // Opaque from half a pixel inside the outline, clear from half a pixel outside. In a 110 x
        // 116 shape, pixel (0, 57) has qx = 54.5 and qy = 0, so distance is -0.5 and cover 1;
        // being above -4, it takes the rim's colour.
        const float cover = std::clamp(0.5f - distance, 0.0f, 1.0f);
        const bool onRim = distance > -rim;
        return engine::Color4B{uint8_t(onRim ? 170 : 250), uint8_t(onRim ? 140 : 246),
                               uint8_t(onRim ? 215 : 252), uint8_t(std::lround(cover * 255))};
    });
    // An empty sprite when no texture can be made, so the caller still has a node to place.
    if (!texture) return engine::Sprite::create();
    return engine::Sprite::createWithTexture(texture.get());
}

} // namespace

engine::Size buttonPictureSize(const std::string& name) {
    // A name not in the table gets 100 x 100.
    const auto found = shippedSizes().find(name);
    return found != shippedSizes().end() ? found->second : engine::Size(100, 100);
}

namespace {

engine::Sprite* pictureOrShape(const std::string& name, bool logMissing) {
    // An absent file is not handed to the loader, whose own line would come on top of this one.
    const bool present = engine::FileUtils::getInstance().isFileExist(Util::getUIFilePath(name));
    if (engine::Sprite* sprite = present ? Util::getUISprite(name) : nullptr) return sprite;
    const engine::Size size = buttonPictureSize(name);
    if (logMissing)
        engine::log("button picture %s is %s, a plain %g x %g shape stands in", name.c_str(),
                    present ? "damaged" : "missing", double(size.width), double(size.height));
    return plainShape(size);
}

} // namespace

engine::Sprite* buttonPicture(const std::string& name) {
    return pictureOrShape(name, true);
}

engine::Sprite* quietButtonPicture(const std::string& name) {
    return pictureOrShape(name, false);
}

engine::Sprite* grayButtonPicture(const std::string& name, int kind) {
    engine::Sprite* sprite = kind == 1 ? quietButtonPicture(name) : Util::getContentSprite(name);
    if (sprite) sprite->setColor(engine::Color3B{166, 166, 166});
    return sprite;
}
