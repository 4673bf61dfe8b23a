// The change between two states of a canvas: the XOR of their pixels in compressed square tiles, where a
// tile that did not change costs nothing. XOR-ing the change into either state gives the other, so one delta
// serves both undo and redo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasDelta {
public:
    static constexpr int kTileSide = 64;

    CanvasDelta() = default;
    // Both states are width × height pixels, rows packed.
    static CanvasDelta between(const uint32_t* before, const uint32_t* after, int width, int height);

    // Turns one state into the other; pixels of another size are left alone (logged).
    void applyTo(uint32_t* pixels, int width, int height) const;

    bool isEmpty() const { return _tiles.empty(); }
    // The compressed tiles and their bookkeeping.
    size_t getByteSize() const;

private:
    struct Tile {
        uint32_t index = 0;
        std::vector<uint8_t> packed;
    };

    int _width = 0, _height = 0;
    std::vector<Tile> _tiles;
};
