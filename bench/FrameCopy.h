// The floor of any frame: one copy of a frame buffer's pixels into another buffer.
#pragma once

#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

class FrameCopy {
public:
    explicit FrameCopy(const engine::Texture2D& frame)
        : _from(frame.getPixels(),
                frame.getPixels() + size_t(frame.getStride()) * size_t(frame.getPixelsHigh())),
          _to(_from.size()) {}
    void run() {
        std::memcpy(_to.data(), _from.data(), _from.size());
        benchmark::DoNotOptimize(_to.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<uint8_t> _from, _to;
};
