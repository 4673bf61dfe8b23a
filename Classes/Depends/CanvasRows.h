// A band of a canvas's rows as they were before a change: the only rows the change may have touched. Kept
// while the change is made, so that telling what it changed needs no copy of the whole canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasRows {
public:
    // Rows [first, end) of `pixels` (width x height, rows packed, top down) as they are now, clamped to the
    // canvas; rows kept already keep their older content, and rows between the kept ones and these are kept
    // too, as they are unchanged so far.
    void keep(const uint32_t* pixels, int width, int height, int first, int end);
    void clear();

    bool isEmpty() const { return _rows == 0; }
    int getFirstRow() const { return _firstRow; }
    int getRowCount() const { return _rows; }
    int getWidth() const { return _width; }
    // getRowCount() rows of getWidth() pixels.
    const uint32_t* getPixels() const { return _pixels.data(); }
    size_t getByteSize() const { return _pixels.capacity() * sizeof(uint32_t); }

private:
    int _width = 0, _firstRow = 0, _rows = 0;
    std::vector<uint32_t> _pixels;
};
