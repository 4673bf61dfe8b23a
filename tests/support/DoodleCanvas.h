// Reading doodle canvases pixel by pixel and making brush pictures of known shape for the pen tests.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

// Premultiplied RGBA of the pixel whose lower-left corner is (x, y), y up as in the scene.
inline engine::Color4B canvasPixel(const engine::RenderTexture* canvas, int x, int y) {
    const engine::Texture2D* texture = canvas->getTexture();
    const int row = texture->getPixelsHigh() - 1 - y;
    const uint8_t* p = texture->getPixels() + size_t(row) * size_t(texture->getStride()) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline int countInkedPixels(const engine::RenderTexture* canvas) {
    const engine::Texture2D* texture = canvas->getTexture();
    const uint8_t* p = texture->getPixels();
    const size_t n = size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh());
    int inked = 0;
    for (size_t i = 0; i < n; ++i) inked += p[i * 4 + 3] != 0;
    return inked;
}

// The x of every inked pixel of row y, left to right.
inline std::vector<int> inkedColumns(const engine::RenderTexture* canvas, int y) {
    std::vector<int> columns;
    for (int x = 0; x < canvas->getTexture()->getPixelsWide(); ++x)
        if (canvasPixel(canvas, x, y).a != 0) columns.push_back(x);
    return columns;
}

// Writes a picture of straight colours, rows top to bottom, to `path` (PNG).
inline bool writeBrush(const std::string& path, int width, int height,
                       const std::vector<engine::Color4B>& texels) {
    std::vector<uint8_t> pixels;
    for (const engine::Color4B& c : texels) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    engine::RefPtr<engine::Image> image = engine::adopt(new engine::Image());
    return image->initWithRawData(pixels.data(), width, height, false) && image->saveToFile(path, false);
}

inline bool writeSquareBrush(const std::string& path, int side, engine::Color4B colour) {
    return writeBrush(path, side, side, std::vector<engine::Color4B>(size_t(side) * size_t(side), colour));
}
