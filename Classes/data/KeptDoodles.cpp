// Little-endian throughout. The changes are zstd frames already; a checksum over everything after the header
// catches damage before any pixel is believed.
#include "Classes/data/KeptDoodles.h"

#include "Classes/Depends/DoodleHistory.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// An array of characters without a terminating zero, so sizeof is exactly the eight bytes written.
constexpr char kMagic[8] = {'M', 'V', 'D', 'O', 'O', 'D', 'L', 'E'};
// Magic, version, photo size and hash, width, height, action count, step count, checksum.
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + 8 + 8 + 4 + 4 + 4 + 4 + 8;
// Beyond every screen and every canvas the engine makes.
constexpr uint32_t kLargestSide = 16384;
// First row, row count and packed size of a change.
constexpr size_t kChangeHeaderBytes = 12;

// Writes the low bytes of v, lowest first: put(out, 0x0102, 4) appends 02 01 00 00. Shifting
// instead of copying memory gives the same file on any byte order.
void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Moves the caller's pointer on, so successive calls must follow the order of encode's put calls.
// Nothing is bounds-checked here; decode first makes sure that a whole header is present.
uint64_t get(const uint8_t*& data, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(data[i]) << (8 * i);
    data += bytes;
    return v;
}

} // namespace

// Megabytes of steps are checked in an eighth of what a byte at a time costs.
uint64_t KeptDoodles::checksumOf(const uint8_t* data, size_t size) {
    constexpr uint64_t kPrime = 0x100000001b3u;
    uint64_t sum = 0xcbf29ce484222325u;
    size_t i = 0;
    // 20 bytes are taken as two words and then four single bytes. Changing this split changes the
    // sum, and files already written would be refused as damaged.
    for (; i + 8 <= size; i += 8) {
        const uint8_t* at = data + i;
        uint64_t word = 0;
        for (int b = 0; b < 8; ++b) word |= uint64_t(at[b]) << (8 * b);
        sum = (sum ^ word) * kPrime;
    }
    for (; i < size; ++i) sum = (sum ^ data[i]) * kPrime;
    return sum;
}

std::vector<CanvasDelta> KeptDoodles::newestSteps(const std::deque<CanvasDelta>& changes) {
    size_t bytes = 0;
    // Walks back from the newest change and stops at the first that does not fit, because the
    // steps must be an unbroken run up to the newest. With changes of 1, 3 and 2 MiB, oldest
    // first, only the last is kept: 2 + 3 exceeds 4 MiB, and the 1 MiB one is not tried. A newest
    // change over the limit leaves no steps.
    auto first = changes.end();
    while (first != changes.begin() && size_t(changes.end() - first) < DoodleHistory::kDepth &&
           bytes + std::prev(first)->getByteSize() <= kMaxStepBytes)
        bytes += (--first)->getByteSize();
    return {first, changes.end()};
}

KeptDoodles KeptDoodles::of(const uint32_t* pixels, int width, int height, uint32_t actionCount,
                            std::vector<CanvasDelta> steps) {
    // photoBytes and photoHash stay 0 here; the caller has to fill them in before encoding if the
    // file is to name its photo.
    KeptDoodles kept;
    kept.width = width;
    kept.height = height;
    kept.actionCount = actionCount;
    const std::vector<uint32_t> transparent(size_t(width) * size_t(height));
    kept.canvas = CanvasDelta::between(transparent.data(), pixels, width, height);
    kept.steps = std::move(steps);
    return kept;
}

uint64_t KeptDoodles::maxFileBytes(int width, int height) {
    // Negative sides count as 0, since converting them to size_t would give a huge size.
    const size_t canvasBytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    // One change header for the canvas and one for each possible step, the worst case zstd can
    // make of the canvas, and the limit that all steps share.
    return kHeaderBytes + (DoodleHistory::kDepth + 1) * kChangeHeaderBytes + ZSTD_compressBound(canvasBytes) +
           kMaxStepBytes;
}

std::vector<uint8_t> KeptDoodles::encode() const {
    // The body is built first because the header in front of it carries its checksum. The canvas
    // comes before the steps, and decode reads them in that order.
    std::vector<uint8_t> body;
    canvas.appendTo(body);
    for (const CanvasDelta& step : steps) step.appendTo(body);
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    put(out, kVersion, 4);
    put(out, photoBytes, 8);
    put(out, photoHash, 8);
    put(out, uint32_t(width), 4);
    put(out, uint32_t(height), 4);
    put(out, actionCount, 4);
    put(out, uint32_t(steps.size()), 4);
    put(out, checksumOf(body.data(), body.size()), 8);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<KeptDoodles> KeptDoodles::decode(const uint8_t* data, size_t size, std::string& fault) {
    if (size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
        fault = "not kept doodles";
        return std::nullopt;
    }
    const uint8_t* at = data + sizeof kMagic;
    const uint8_t* end = data + size;
    // Checked before any later field is used, as another version may lay them out differently.
    if (get(at, 4) != kVersion) {
        fault = "another version";
        return std::nullopt;
    }
    KeptDoodles kept;
    kept.photoBytes = get(at, 8);
    kept.photoHash = get(at, 8);
    // Held in 64 bits so that the range test sees large values as they are; they become int only
    // after passing it.
    const uint64_t width = get(at, 4), height = get(at, 4);
    kept.actionCount = uint32_t(get(at, 4));
    const uint64_t steps = get(at, 4);
    const uint64_t checksum = get(at, 8);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        fault = "a canvas size no screen has";
        return std::nullopt;
    }
    // Each step belongs to one of the recipe's actions, so there cannot be more steps than
    // actions.
    if (steps > DoodleHistory::kDepth || steps > kept.actionCount) {
        fault = "more undo steps than the game keeps";
        return std::nullopt;
    }
    // at now stands just past the header. The sum does not cover the header itself, which is why
    // the sizes and the step count have range tests of their own.
    if (checksumOf(at, size_t(end - at)) != checksum) {
        fault = "damaged";
        return std::nullopt;
    }
    kept.width = int(width);
    kept.height = int(height);
    std::optional<CanvasDelta> canvas = CanvasDelta::readFrom(at, end, kept.width, kept.height);
    if (!canvas) {
        fault = "an unreadable canvas";
        return std::nullopt;
    }
    kept.canvas = std::move(*canvas);
    size_t stepBytes = 0;
    for (uint64_t i = 0; i < steps; ++i) {
        std::optional<CanvasDelta> step = CanvasDelta::readFrom(at, end, kept.width, kept.height);
        if (!step) {
            fault = "an unreadable undo step";
            return std::nullopt;
        }
        stepBytes += step->getByteSize();
        kept.steps.push_back(std::move(*step));
    }
    // The same limit that newestSteps applies, here over the total of all steps read.
    if (stepBytes > kMaxStepBytes) {
        fault = "more undo steps than the game keeps";
        return std::nullopt;
    }
    // Each readFrom moves at past what it read, so a file from encode ends exactly here.
    if (at != end) {
        fault = "bytes after the last undo step";
        return std::nullopt;
    }
    return kept;
}
