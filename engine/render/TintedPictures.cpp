// The tint cache of the compositor (see TintedPictures.h).
#include "engine/render/TintedPictures.h"

#include "engine/render/PixmanHelpers.h"
#include "engine/render/Texture2D.h"

#include <utility>

namespace engine::raster {

TintedPictures::~TintedPictures() {
    for (Entry& e : _entries) pixman_image_unref(e.image);
}

pixman_image_t* TintedPictures::get(const Texture2D* texture, const Color4B& tint) {
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (w * h > kMaxPixels) return nullptr;
    uint32_t packed =
        uint32_t(tint.r) | uint32_t(tint.g) << 8 | uint32_t(tint.b) << 16 | uint32_t(tint.a) << 24;
    for (Entry& e : _entries)
        if (e.version == texture->getVersion() && e.tint == packed) return e.image;
    if (_entries.size() == kKept) {
        pixman_image_unref(_entries.front().image);
        _entries.erase(_entries.begin());
    }
    Entry e{texture->getVersion(), packed, std::vector<uint8_t>(size_t(w) * size_t(h) * 4), nullptr};
    const uint8_t* in = texture->getPixels();
    const uint8_t factor[4] = {premultiply(tint.r, tint.a), premultiply(tint.g, tint.a),
                               premultiply(tint.b, tint.a), tint.a};
    for (size_t i = 0; i < e.pixels.size(); ++i)
        e.pixels[i] = uint8_t((unsigned(in[i]) * factor[i % 4] + 127) / 255);
    e.image = pixman_image_create_bits(pixman_image_get_format(texture->getPixmanImage()), w, h,
                                       reinterpret_cast<uint32_t*>(e.pixels.data()), w * 4);
    _entries.push_back(std::move(e));
    return _entries.back().image;
}

} // namespace engine::raster
