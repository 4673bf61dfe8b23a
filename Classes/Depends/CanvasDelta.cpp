// Tiles are compressed with zlib at its fastest level: the XOR of two doodle states is mostly zeros and long
// runs of one colour, which deflate shrinks many times over at several hundred megabytes a second.
#include "Depends/CanvasDelta.h"

#include "engine/base/Log.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kTilePixels = CanvasDelta::kTileSide * CanvasDelta::kTileSide;
using TileBuffer = std::array<uint32_t, kTilePixels>;

struct TileBox {
    int x, y, width, height;
};

int tilesAcross(int width) {
    return (width + CanvasDelta::kTileSide - 1) / CanvasDelta::kTileSide;
}

TileBox tileBox(uint32_t index, int width, int height) {
    const int across = tilesAcross(width);
    const int x = int(index % uint32_t(across)) * CanvasDelta::kTileSide;
    const int y = int(index / uint32_t(across)) * CanvasDelta::kTileSide;
    return {x, y, std::min(CanvasDelta::kTileSide, width - x), std::min(CanvasDelta::kTileSide, height - y)};
}

// The XOR of one tile of both states into `out`, rows of box.width; false when every pixel is the same.
bool xorTile(const uint32_t* before, const uint32_t* after, int width, const TileBox& box, TileBuffer& out) {
    uint32_t any = 0;
    uint32_t* o = out.data();
    for (int row = 0; row < box.height; ++row) {
        const size_t start = size_t(box.y + row) * size_t(width) + size_t(box.x);
        for (int col = 0; col < box.width; ++col) {
            const uint32_t d = before[start + size_t(col)] ^ after[start + size_t(col)];
            *o++ = d;
            any |= d;
        }
    }
    return any != 0;
}

// Empty when zlib refuses (it only can for want of memory).
std::vector<uint8_t> pack(const TileBuffer& tile, size_t pixels) {
    const uLong size = uLong(pixels * sizeof(uint32_t));
    std::vector<uint8_t> packed(compressBound(size));
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(tile.data()), size, 1) != Z_OK)
        return {};
    packed.resize(packedSize);
    packed.shrink_to_fit();
    return packed;
}

bool unpack(const std::vector<uint8_t>& packed, size_t pixels, TileBuffer& tile) {
    const uLong size = uLong(pixels * sizeof(uint32_t));
    uLongf unpackedSize = size;
    return uncompress(reinterpret_cast<Bytef*>(tile.data()), &unpackedSize, packed.data(),
                      uLong(packed.size())) == Z_OK &&
           unpackedSize == size;
}

} // namespace

CanvasDelta CanvasDelta::between(const uint32_t* before, const uint32_t* after, int width, int height) {
    CanvasDelta delta;
    delta._width = width;
    delta._height = height;
    const int across = tilesAcross(width);
    const int down = (height + kTileSide - 1) / kTileSide;
    TileBuffer buffer;
    for (uint32_t index = 0; index < uint32_t(across * down); ++index) {
        const TileBox box = tileBox(index, width, height);
        if (!xorTile(before, after, width, box, buffer)) continue;
        std::vector<uint8_t> packed = pack(buffer, size_t(box.width) * size_t(box.height));
        if (packed.empty()) {
            engine::log("CanvasDelta: tile %u could not be compressed; its change is not kept", index);
            continue;
        }
        delta._tiles.push_back({index, std::move(packed)});
    }
    return delta;
}

void CanvasDelta::applyTo(uint32_t* pixels, int width, int height) const {
    if (_tiles.empty()) return;
    if (width != _width || height != _height) {
        engine::log("CanvasDelta: a change of a %d x %d canvas does not fit one of %d x %d", _width, _height,
                    width, height);
        return;
    }
    TileBuffer buffer;
    for (const Tile& tile : _tiles) {
        const TileBox box = tileBox(tile.index, width, height);
        if (!unpack(tile.packed, size_t(box.width) * size_t(box.height), buffer)) {
            engine::log("CanvasDelta: tile %u cannot be read back; that part of the canvas stays",
                        tile.index);
            continue;
        }
        const uint32_t* d = buffer.data();
        for (int row = 0; row < box.height; ++row) {
            uint32_t* p = pixels + size_t(box.y + row) * size_t(width) + size_t(box.x);
            for (int col = 0; col < box.width; ++col) p[col] ^= *d++;
        }
    }
}

size_t CanvasDelta::getByteSize() const {
    size_t bytes = sizeof(*this) + _tiles.capacity() * sizeof(Tile);
    for (const Tile& tile : _tiles) bytes += tile.packed.capacity();
    return bytes;
}
