// The change between two states of a canvas: the XOR of their pixels over the band of rows that changed,
// compressed. XOR-ing the change into either state gives the other, so one delta serves both undo and redo.
#pragma once

#include "Classes/Depends/CanvasRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasDelta {
public:
    CanvasDelta() = default;
    // Both states are width × height pixels, rows packed.
    static CanvasDelta between(const uint32_t* before, const uint32_t* after, int width, int height);
    // The same where only the rows in `before` may differ (after is the whole canvas).
    static CanvasDelta between(const CanvasRows& before, const uint32_t* after, int width, int height);

    // Turns one state into the other; pixels of another size are left alone (logged).
    void applyTo(uint32_t* pixels, int width, int height) const;

    bool isEmpty() const { return _rows == 0; }
    // The compressed change and its bookkeeping.
    size_t getByteSize() const { return sizeof(*this) + _packed.capacity(); }

private:
    // `before` holds rowCount rows from firstRow on.
    static CanvasDelta betweenRows(const uint32_t* before, int firstRow, int rowCount, const uint32_t* after,
                                   int width, int height);

    int _width = 0, _height = 0;
    int _firstRow = 0, _rows = 0;
    std::vector<uint8_t> _packed;
};
