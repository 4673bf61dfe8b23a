// The change between two states of a canvas: the XOR of their pixels over the band of rows that changed,
// compressed. XOR-ing the change into either state gives the other, so one delta serves both undo and redo.
#pragma once

#include "Classes/Depends/CanvasRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

typedef struct ZSTD_DCtx_s ZSTD_DCtx;

class CanvasDelta {
public:
    // Where the change is compressed: at once, or on the work queue (from the game thread only) so that the
    // end of a stroke does not wait for it; until then the change holds its band of XOR-ed rows as they are.
    enum class Packing { Now, OnWorkQueue };

    CanvasDelta() = default;
    // Both states are width × height pixels, rows packed.
    static CanvasDelta between(const uint32_t* before, const uint32_t* after, int width, int height);
    // The same where only the rows in `before` may differ (after is the whole canvas).
    static CanvasDelta between(const CanvasRows& before, const uint32_t* after, int width, int height,
                               Packing packing = Packing::Now);

    // Turns one state into the other; pixels of another size are left alone (logged).
    void applyTo(uint32_t* pixels, int width, int height) const;
    // The change read back (the XOR of its band of rows), on any thread, so that applying it later costs no
    // decompression; empty when it cannot be read (logged) or there is none.
    std::vector<uint32_t> unpack() const;
    // applyTo with the band unpack() gave.
    void applyUnpacked(const std::vector<uint32_t>& band, uint32_t* pixels, int width, int height) const;

    bool isEmpty() const { return _rows == 0; }
    // A change of a canvas of this size.
    bool fits(int width, int height) const { return width == _width && height == _height; }
    int getFirstRow() const { return _firstRow; }
    int getRowCount() const { return _rows; }
    // The compressed change (or the band waiting to be) and its bookkeeping.
    size_t getByteSize() const;
    // Compressed already: what a change packed on the work queue is once its job is done.
    bool isPacked() const;

    // Appends the change as kept in a file: first row, row count and packed size (32 bits each, little
    // endian), then the packed bytes.
    void appendTo(std::vector<uint8_t>& out) const;
    // A change of a width x height canvas read back from `data` (advanced past it); nothing when the bytes
    // are not one the writer writes: rows outside the canvas, or a packed size or unpacked size that does
    // not fit them.
    static std::optional<CanvasDelta> readFrom(const uint8_t*& data, const uint8_t* end, int width,
                                               int height);

private:
    struct Bytes;

    static CanvasDelta none(int width, int height);
    // `before` holds rowCount rows from firstRow on.
    static CanvasDelta betweenRows(const uint32_t* before, int firstRow, int rowCount, const uint32_t* after,
                                   int width, int height, Packing packing);
    static std::optional<std::vector<uint8_t>> compressed(const uint32_t* band, size_t pixels);
    // Any thread; false (logged) leaves the band as it is.
    static bool pack(Bytes& bytes, size_t pixels);
    size_t pixelCount() const;
    std::vector<uint32_t> unpackWith(ZSTD_DCtx* context) const;
    void applyBand(const uint32_t* band, uint32_t* pixels, int width, int height) const;

    int _width = 0, _height = 0;
    int _firstRow = 0, _rows = 0;
    // Shared by copies: nothing changes it once packed. Null for an empty change.
    std::shared_ptr<Bytes> _bytes;
};
