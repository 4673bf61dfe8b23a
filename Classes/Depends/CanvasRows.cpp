/*
 * Grows one contiguous band of old rows as a change spreads over the canvas. The first call copies
 * its rows and later calls add only what lies outside the band, so each call must come before its
 * rows are drawn on.
 */
#include "Classes/Depends/CanvasRows.h"

#include <algorithm>

void CanvasRows::keep(const uint32_t* pixels, int width, int height, int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, height);
    if (!pixels || width <= 0 || first >= end) return;
    if (isEmpty() || width != _width) {
        _width = width;
        _firstRow = first;
        _rows = end - first;
        _pixels.assign(pixels + size_t(first) * size_t(width), pixels + size_t(end) * size_t(width));
        return;
    }
    const int keptEnd = _firstRow + _rows;
    // With rows [10, 20) kept and [30, 40) asked for, the band becomes [10, 40): the kept copy,
    // then rows 20 to 39 from the canvas.
    const int newFirst = std::min(first, _firstRow), newEnd = std::max(end, keptEnd);
    if (newFirst == _firstRow && newEnd == keptEnd) return;
    std::vector<uint32_t> band;
    band.reserve(size_t(newEnd - newFirst) * size_t(width));
    const size_t w = size_t(width);
    band.insert(band.end(), pixels + size_t(newFirst) * w, pixels + size_t(_firstRow) * w);
    band.insert(band.end(), _pixels.begin(), _pixels.end());
    band.insert(band.end(), pixels + size_t(keptEnd) * w, pixels + size_t(newEnd) * w);
    _pixels = std::move(band);
    _firstRow = newFirst;
    _rows = newEnd - newFirst;
}

void CanvasRows::clear() {
    _pixels = {};
    _rows = 0;
    _firstRow = 0;
}
