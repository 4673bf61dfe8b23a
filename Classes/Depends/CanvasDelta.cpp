// The XOR is compressed with zstd in one frame: a doodle repeats its brush along the stroke and from one turn
// of a scribble to the next, matches that lie further apart than deflate's window reaches, and zstd's
// repeated offsets suit rows of pixels. A stroke over the whole canvas shrinks about tenfold, and comes back
// at well over a gigabyte a second.
#include "Classes/Depends/CanvasDelta.h"

#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"

#include <zstd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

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

// The XOR band until it is packed, then the packed bytes: written once by whichever thread packs them, and
// read by any once isPacked says so; the band is freed on the thread that asked for the change.
struct CanvasDelta::Bytes {
    std::unique_ptr<uint32_t[]> band;
    std::vector<uint8_t> packed;
    std::atomic<bool> isPacked{false};
};

CanvasDelta CanvasDelta::between(const uint32_t* before, const uint32_t* after, int width, int height) {
    return betweenRows(before, 0, height, after, width, height, Packing::Now);
}

CanvasDelta CanvasDelta::between(const CanvasRows& before, const uint32_t* after, int width, int height,
                                 Packing packing) {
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
    return betweenRows(before.getPixels(), before.getFirstRow(), before.getRowCount(), after, width, height,
                       packing);
}

CanvasDelta CanvasDelta::betweenRows(const uint32_t* before, int firstRow, int rowCount,
                                     const uint32_t* after, int width, int height, Packing packing) {
    CanvasDelta delta;
    delta._width = width;
    delta._height = height;
    int first = firstRow, last = firstRow + rowCount - 1;
    while (first <= last && !rowDiffers(before, firstRow, after, width, first)) ++first;
    if (first > last) return delta;
    while (!rowDiffers(before, firstRow, after, width, last)) --last;

    delta._firstRow = first;
    delta._rows = last - first + 1;
    const size_t pixels = delta.pixelCount();
    const uint32_t* from = before + size_t(first - firstRow) * size_t(width);
    const uint32_t* to = after + size_t(first) * size_t(width);
    auto bytes = std::make_shared<Bytes>();
    // Uninitialised: written whole before it is read.
    bytes->band.reset(new uint32_t[pixels]);
    for (size_t i = 0; i < pixels; ++i) bytes->band[i] = from[i] ^ to[i];
    delta._bytes = bytes;
    if (packing == Packing::OnWorkQueue) {
        // Until then undo and redo use the band as it is. The band goes once the bytes are packed; a change
        // that could not be packed keeps it.
        engine::WorkQueue::getInstance().post([bytes, pixels] { pack(*bytes, pixels); },
                                              [bytes] {
                                                  if (bytes->isPacked.load(std::memory_order_acquire))
                                                      bytes->band.reset();
                                              });
        return delta;
    }
    if (!pack(*bytes, pixels)) return CanvasDelta::none(width, height);
    bytes->band.reset();
    return delta;
}

CanvasDelta CanvasDelta::none(int width, int height) {
    CanvasDelta delta;
    delta._width = width;
    delta._height = height;
    return delta;
}

std::optional<std::vector<uint8_t>> CanvasDelta::compressed(const uint32_t* band, size_t pixels) {
    const size_t bytes = pixels * sizeof(uint32_t);
    const size_t bound = ZSTD_compressBound(bytes);
    // Only the pages the compressor writes are ever touched.
    std::unique_ptr<uint8_t[]> packed(new uint8_t[bound]);
    const std::unique_ptr<ZSTD_CCtx, ContextFree> context = compressor();
    if (!context) {
        engine::log("CanvasDelta: no compressor; the change is not packed");
        return std::nullopt;
    }
    const size_t packedSize = ZSTD_compressCCtx(context.get(), packed.get(), bound, band, bytes, kLevel);
    if (ZSTD_isError(packedSize)) {
        engine::log("CanvasDelta: the change could not be compressed (%s)", ZSTD_getErrorName(packedSize));
        return std::nullopt;
    }
    return std::vector<uint8_t>(packed.get(), packed.get() + packedSize);
}

bool CanvasDelta::pack(Bytes& bytes, size_t pixels) {
    std::optional<std::vector<uint8_t>> packed = compressed(bytes.band.get(), pixels);
    if (!packed) return false;
    bytes.packed = std::move(*packed);
    bytes.isPacked.store(true, std::memory_order_release);
    return true;
}

bool CanvasDelta::isPacked() const {
    return _bytes && _bytes->isPacked.load(std::memory_order_acquire);
}

size_t CanvasDelta::pixelCount() const {
    return size_t(_rows) * size_t(_width);
}

size_t CanvasDelta::getByteSize() const {
    if (!_bytes) return sizeof(*this);
    const size_t held = isPacked() ? _bytes->packed.capacity() : pixelCount() * sizeof(uint32_t);
    return sizeof(*this) + sizeof(Bytes) + held;
}

void CanvasDelta::applyTo(uint32_t* pixels, int width, int height) const {
    if (isEmpty()) return;
    if (!isPacked()) {
        applyBand(_bytes->band.get(), pixels, width, height);
        return;
    }
    // Read back whole before any pixel changes, so that a change that cannot be read leaves the canvas as it
    // was; freed at once.
    applyUnpacked(unpackWith(decompressor()), pixels, width, height);
}

std::vector<uint32_t> CanvasDelta::unpack() const {
    if (isEmpty()) return {};
    if (!isPacked()) return std::vector<uint32_t>(_bytes->band.get(), _bytes->band.get() + pixelCount());
    const std::unique_ptr<ZSTD_DCtx, ContextFree> context(ZSTD_createDCtx());
    if (!context) {
        engine::log("CanvasDelta: no decompressor; the change cannot be read back");
        return {};
    }
    return unpackWith(context.get());
}

std::vector<uint32_t> CanvasDelta::unpackWith(ZSTD_DCtx* context) const {
    const size_t count = pixelCount();
    const size_t bytes = count * sizeof(uint32_t);
    std::vector<uint32_t> band(count);
    const std::vector<uint8_t>& packed = _bytes->packed;
    const size_t unpacked = ZSTD_decompressDCtx(context, band.data(), bytes, packed.data(), packed.size());
    if (ZSTD_isError(unpacked) || unpacked != bytes) {
        engine::log("CanvasDelta: the change cannot be read back; the canvas stays as it is");
        return {};
    }
    return band;
}

void CanvasDelta::applyUnpacked(const std::vector<uint32_t>& band, uint32_t* pixels, int width,
                                int height) const {
    if (isEmpty() || band.empty()) return;
    if (band.size() != pixelCount()) {
        engine::log("CanvasDelta: a band of %zu pixels is not the change's", band.size());
        return;
    }
    applyBand(band.data(), pixels, width, height);
}

void CanvasDelta::applyBand(const uint32_t* band, uint32_t* pixels, int width, int height) const {
    if (!fits(width, height)) {
        engine::log("CanvasDelta: a change of a %d x %d canvas does not fit one of %d x %d", _width, _height,
                    width, height);
        return;
    }
    uint32_t* target = pixels + size_t(_firstRow) * size_t(width);
    const size_t count = pixelCount();
    for (size_t i = 0; i < count; ++i) target[i] ^= band[i];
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

// A change still waiting for the work queue is packed here for the file, and stays as it is.
void CanvasDelta::appendTo(std::vector<uint8_t>& out) const {
    std::optional<std::vector<uint8_t>> packedHere;
    if (!isEmpty() && !isPacked()) packedHere = compressed(_bytes->band.get(), pixelCount());
    const bool written = !isEmpty() && (isPacked() || packedHere);
    const std::vector<uint8_t> nothing;
    const std::vector<uint8_t>& packed = !written ? nothing : packedHere ? *packedHere : _bytes->packed;
    appendU32(out, written ? uint32_t(_firstRow) : 0);
    appendU32(out, written ? uint32_t(_rows) : 0);
    appendU32(out, uint32_t(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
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
    if (rows > 0) {
        delta._bytes = std::make_shared<Bytes>();
        delta._bytes->packed.assign(data, data + packed);
        delta._bytes->isPacked.store(true, std::memory_order_release);
    }
    data += packed;
    return delta;
}
