// Decoding to fit (the album's thumbnails and big view) on arbitrary bytes: it never crashes, a picture it
// accepts lies within its box and is not empty, and a refusal says why.
#include "engine/render/Image.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A thumbnail's box, a phone's big view, a landscape window.
    const int boxes[][2] = {{200, 260}, {390, 844}, {1280, 720}};
    for (const auto& box : boxes) {
        engine::Image image;
        std::string error;
        if (!image.initWithImageDataFitting(data, size, box[0], box[1], error)) {
            if (error.empty()) std::abort();
            continue;
        }
        if (image.getWidth() < 1 || image.getHeight() < 1 || image.getWidth() > box[0] ||
            image.getHeight() > box[1])
            std::abort();
    }
    return 0;
}
