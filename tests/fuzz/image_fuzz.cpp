// Picture decoding on arbitrary bytes: decoding either fails with a log line or yields a consistent image,
// and a decoded image always becomes a texture.
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::Image image;
    if (!image.initWithImageData(data, size)) return 0;
    if (image.getWidth() <= 0 || image.getHeight() <= 0 ||
        image.getDataLen() != size_t(image.getWidth()) * size_t(image.getHeight()) * 4)
        std::abort();
    engine::Texture2D texture;
    if (!texture.initWithImage(&image)) std::abort();
    return 0;
}
