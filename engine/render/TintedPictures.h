// Small pictures stamped again and again with one tint (pen brushes): multiplied by the tint once, each
// stamp is a single plain composite instead of two masked ones. A few of the latest are kept.
#pragma once

#include "engine/base/Types.h"

#include <pixman.h>

#include <cstdint>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::raster {

class TintedPictures {
public:
    static constexpr int kMaxPixels = 128 * 128;
    TintedPictures() = default;
    ~TintedPictures();
    TintedPictures(const TintedPictures&) = delete;
    TintedPictures& operator=(const TintedPictures&) = delete;
    // The texture's pixels tinted (RGB by tint.rgb/255, everything by tint.a/255); nullptr if too large.
    // Kept until eight newer ones push it out.
    pixman_image_t* get(const Texture2D* texture, const Color4B& tint);

private:
    static constexpr size_t kKept = 8;
    struct Entry {
        uint64_t version;
        uint32_t tint;
        std::vector<uint8_t> pixels;
        pixman_image_t* image;
    };
    std::vector<Entry> _entries;
};

} // namespace engine::raster
