// The tint cache of the compositor (see TintedPictures.h).
#include "engine/render/TintedPictures.h"

#include "engine/render/PixmanHelpers.h"
#include "engine/render/Texture2D.h"

#include <utility>

namespace engine::raster {

// Only the image references are dropped here; the pixel buffers they point into are freed
// afterwards, with _entries.
TintedPictures::~TintedPictures() {
    for (Entry& e : _entries) pixman_image_unref(e.image);
}

pixman_image_t* TintedPictures::get(const Texture2D* texture, const Color4B& tint) {
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (w * h > kMaxPixels) return nullptr;
    uint32_t packed =
        uint32_t(tint.r) | uint32_t(tint.g) << 8 | uint32_t(tint.b) << 16 | uint32_t(tint.a) << 24;
    // A hit leaves the order alone, so the entry pushed out later is the oldest made, not the
    // least recently used. The returned image stays owned by the cache.
    for (Entry& e : _entries)
        if (e.version == texture->getVersion() && e.tint == packed) return e.image;
    Entry e{texture->getVersion(), packed, {}, nullptr};
    if (_entries.size() == kKept) {
        // Its buffer is reused: particles fading out miss the cache at every draw.
        pixman_image_unref(_entries.front().image);
        e.pixels = std::move(_entries.front().pixels);
        _entries.erase(_entries.begin());
    }
    e.pixels.resize(size_t(w) * size_t(h) * 4);
    const uint8_t* in = texture->getPixels();
    const uint8_t factor[4] = {premultiply(tint.r, tint.a), premultiply(tint.g, tint.a),
                               premultiply(tint.b, tint.a), tint.a};
    // Each channel's products looked up rather than divided, texel by texel.
    uint8_t scaled[4][256];
    // Adding 127 rounds to the nearest: value 3 with factor 128 gives 511 / 255 = 2, where plain
    // division would give 1.
    for (int c = 0; c < 4; ++c)
        for (unsigned v = 0; v < 256; ++v) scaled[c][v] = uint8_t((v * factor[c] + 127) / 255);
    uint8_t* out = e.pixels.data();
    for (size_t i = 0; i < e.pixels.size(); i += 4) {
        out[i] = scaled[0][in[i]];
        out[i + 1] = scaled[1][in[i + 1]];
        out[i + 2] = scaled[2][in[i + 2]];
        out[i + 3] = scaled[3][in[i + 3]];
    }
    // pixman uses this buffer in place rather than copying it. Moving the entry into the vector,
    // or shifting it down when the first one is erased, hands over the same heap block, so the
    // image's pointer stays good.
    e.image = pixman_image_create_bits(pixman_image_get_format(texture->getPixmanImage()), w, h,
                                       reinterpret_cast<uint32_t*>(e.pixels.data()), w * 4);
    _entries.push_back(std::move(e));
    return _entries.back().image;
}

} // namespace engine::raster
