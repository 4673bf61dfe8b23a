// The XOR is compressed with zstd in one frame: a doodle repeats its brush along the stroke and from one turn
// of a scribble to the next, matches that lie further apart than deflate's window reaches, and zstd's
// repeated offsets suit rows of pixels. A stroke over the whole canvas shrinks about tenfold, and comes back
// at well over a gigabyte a second.
#include "Classes/Depends/CanvasDelta.h"

#include "engine/base/Log.h"

#include <zstd.h>

#include <cstring>
#include <memory>

namespace {

// Fast enough at the end of a stroke (about ten milliseconds for a whole canvas), several times smaller than
// the fastest level on scribbles.
constexpr int kLevel = 3;

struct ContextFree {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// Made for each change and freed after it: a compressor sized for a whole canvas holds over a megabyte that
// nothing needs between strokes, and making one costs little beside the compression itself.
std::unique_ptr<ZSTD_CCtx, ContextFree> compressor() {
    return std::unique_ptr<ZSTD_CCtx, ContextFree>(ZSTD_createCCtx());
}

// The doodling runs on the main thread only; the small decompressor is kept so that undo allocates none.
ZSTD_DCtx* decompressor() {
    static std::unique_ptr<ZSTD_DCtx, ContextFree> context(ZSTD_createDCtx());
    return context.get();
}

// Row `row` of the band that starts at row `firstRow` against the same row of the whole canvas.
bool rowDiffers(const uint32_t* band, int firstRow, const uint32_t* canvas, int width, int row) {
    const size_t w = size_t(width);
    return std::memcmp(band + size_t(row - firstRow) * w, canvas + size_t(row) * w, w * sizeof(uint32_t)) !=
           0;
}

} // namespace

CanvasDelta CanvasDelta::between(const uint32_t* before, const uint32_t* after, int width, int height) {
    return betweenRows(before, 0, height, after, width, height);
}

CanvasDelta CanvasDelta::between(const CanvasRows& before, const uint32_t* after, int width, int height) {
    const bool fits = before.getWidth() == width && before.getFirstRow() + before.getRowCount() <= height;
    if (before.isEmpty() || !fits) {
        if (!before.isEmpty())
            engine::log("CanvasDelta: rows of a canvas %d wide do not fit one of %d x %d; no change is kept",
                        before.getWidth(), width, height);
        CanvasDelta none;
        none._width = width;
        none._height = height;
        return none;
    }
    return betweenRows(before.getPixels(), before.getFirstRow(), before.getRowCount(), after, width, height);
}

CanvasDelta CanvasDelta::betweenRows(const uint32_t* before, int firstRow, int rowCount,
                                     const uint32_t* after, int width, int height) {
    CanvasDelta delta;
    delta._width = width;
    delta._height = height;
    int first = firstRow, last = firstRow + rowCount - 1;
    while (first <= last && !rowDiffers(before, firstRow, after, width, first)) ++first;
    if (first > last) return delta;
    while (!rowDiffers(before, firstRow, after, width, last)) --last;

    const size_t pixels = size_t(last - first + 1) * size_t(width);
    const uint32_t* from = before + size_t(first - firstRow) * size_t(width);
    const uint32_t* to = after + size_t(first) * size_t(width);
    // Uninitialised: written whole before it is read, and freed as soon as the change is packed.
    std::unique_ptr<uint32_t[]> band(new uint32_t[pixels]);
    for (size_t i = 0; i < pixels; ++i) band[i] = from[i] ^ to[i];
    const size_t bytes = pixels * sizeof(uint32_t);
    const size_t bound = ZSTD_compressBound(bytes);
    // Only the pages the compressor writes are ever touched.
    std::unique_ptr<uint8_t[]> packed(new uint8_t[bound]);
    const std::unique_ptr<ZSTD_CCtx, ContextFree> context = compressor();
    if (!context) {
        engine::log("CanvasDelta: no compressor; the change is not kept");
        return delta;
    }
    const size_t packedSize =
        ZSTD_compressCCtx(context.get(), packed.get(), bound, band.get(), bytes, kLevel);
    if (ZSTD_isError(packedSize)) {
        engine::log("CanvasDelta: the change could not be compressed (%s); it is not kept",
                    ZSTD_getErrorName(packedSize));
        return delta;
    }
    delta._packed.assign(packed.get(), packed.get() + packedSize);
    delta._firstRow = first;
    delta._rows = last - first + 1;
    return delta;
}

void CanvasDelta::applyTo(uint32_t* pixels, int width, int height) const {
    if (isEmpty()) return;
    // Read back whole before any pixel changes, so that a change that cannot be read leaves the canvas as it
    // was; freed at once.
    applyUnpacked(unpackWith(decompressor()), pixels, width, height);
}

std::vector<uint32_t> CanvasDelta::unpack() const {
    const std::unique_ptr<ZSTD_DCtx, ContextFree> context(ZSTD_createDCtx());
    if (!context) {
        engine::log("CanvasDelta: no decompressor; the change cannot be read back");
        return {};
    }
    return unpackWith(context.get());
}

std::vector<uint32_t> CanvasDelta::unpackWith(ZSTD_DCtx* context) const {
    if (isEmpty()) return {};
    const size_t count = size_t(_rows) * size_t(_width);
    const size_t bytes = count * sizeof(uint32_t);
    std::vector<uint32_t> band(count);
    const size_t unpacked = ZSTD_decompressDCtx(context, band.data(), bytes, _packed.data(), _packed.size());
    if (ZSTD_isError(unpacked) || unpacked != bytes) {
        engine::log("CanvasDelta: the change cannot be read back; the canvas stays as it is");
        return {};
    }
    return band;
}

void CanvasDelta::applyUnpacked(const std::vector<uint32_t>& band, uint32_t* pixels, int width,
                                int height) const {
    if (isEmpty() || band.empty()) return;
    if (!fits(width, height) || band.size() != size_t(_rows) * size_t(width)) {
        engine::log("CanvasDelta: a change of a %d x %d canvas does not fit one of %d x %d", _width, _height,
                    width, height);
        return;
    }
    uint32_t* target = pixels + size_t(_firstRow) * size_t(width);
    for (size_t i = 0; i < band.size(); ++i) target[i] ^= band[i];
}

namespace {

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

bool readU32(const uint8_t*& data, const uint8_t* end, uint32_t& v) {
    if (end - data < 4) return false;
    v = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    data += 4;
    return true;
}

} // namespace

void CanvasDelta::appendTo(std::vector<uint8_t>& out) const {
    appendU32(out, uint32_t(_firstRow));
    appendU32(out, uint32_t(_rows));
    appendU32(out, uint32_t(_packed.size()));
    out.insert(out.end(), _packed.begin(), _packed.end());
}

std::optional<CanvasDelta> CanvasDelta::readFrom(const uint8_t*& data, const uint8_t* end, int width,
                                                 int height) {
    uint32_t first = 0, rows = 0, packed = 0;
    if (!readU32(data, end, first) || !readU32(data, end, rows) || !readU32(data, end, packed))
        return std::nullopt;
    if (width <= 0 || height <= 0 || first > uint32_t(height) || rows > uint32_t(height) - first)
        return std::nullopt;
    const size_t bytes = size_t(rows) * size_t(width) * sizeof(uint32_t);
    if (packed > size_t(end - data) || (rows == 0) != (packed == 0) || packed > ZSTD_compressBound(bytes))
        return std::nullopt;
    if (rows > 0 && ZSTD_getFrameContentSize(data, packed) != bytes) return std::nullopt;
    CanvasDelta delta;
    delta._width = width;
    delta._height = height;
    delta._firstRow = int(first);
    delta._rows = int(rows);
    delta._packed.assign(data, data + packed);
    data += packed;
    return delta;
}
