// The change between two states of a canvas: the XOR of their pixels over the band of rows that changed,
// compressed. XOR-ing the change into either state gives the other, so one delta serves both undo and redo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasDelta {
public:
    CanvasDelta() = default;
    // Both states are width × height pixels, rows packed.
    static CanvasDelta between(const uint32_t* before, const uint32_t* after, int width, int height);

    // Turns one state into the other; pixels of another size are left alone (logged).
    void applyTo(uint32_t* pixels, int width, int height) const;

    bool isEmpty() const { return _rows == 0; }
    // The compressed change and its bookkeeping.
    size_t getByteSize() const { return sizeof(*this) + _packed.capacity(); }

private:
    int _width = 0, _height = 0;
    int _firstRow = 0, _rows = 0;
    std::vector<uint8_t> _packed;
};
