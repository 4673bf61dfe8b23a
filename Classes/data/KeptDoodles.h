// The doodles of a saved photo as pixels: the doodle canvas as the photo shows it and the changes of its last
// undoable actions, kept beside the photo so that reopening it costs a decompression, not a replay of every
// stroke. The byte layout is described in docs/formats.md.
#pragma once

#include "Classes/Depends/CanvasDelta.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

struct KeptDoodles {
    static constexpr uint32_t kVersion = 1;
    // The undo steps kept: the newest changes that fit, never more than the history's depth.
    static constexpr size_t kMaxStepBytes = 4u << 20;

    int width = 0;
    int height = 0;
    // The photo file these doodles belong to (as in its recipe).
    uint64_t photoBytes = 0;
    uint64_t photoHash = 0;
    // The actions of the recipe the doodles were kept with: the steps are the changes of its last ones.
    uint32_t actionCount = 0;
    // The canvas as the change from a transparent one.
    CanvasDelta canvas;
    // The changes of the last steps.size() actions, oldest first.
    std::vector<CanvasDelta> steps;

    // The newest of a history's changes that are kept (the bounds above), oldest first.
    static std::vector<CanvasDelta> newestSteps(const std::deque<CanvasDelta>& changes);
    // The canvas (width x height pixels, rows packed) with the steps newestSteps() chose.
    static KeptDoodles of(const uint32_t* pixels, int width, int height, uint32_t actionCount,
                          std::vector<CanvasDelta> steps);
    // The largest file of a width x height canvas.
    static uint64_t maxFileBytes(int width, int height);

    // FNV-1a over little-endian 64-bit words, the tail byte by byte: the sum kept of everything after the
    // header.
    static uint64_t checksumOf(const uint8_t* data, size_t size);

    std::vector<uint8_t> encode() const;
    // The doodles, or nothing with the reason in `fault`: damaged, truncated, another version, or values
    // the writer never writes.
    static std::optional<KeptDoodles> decode(const uint8_t* data, size_t size, std::string& fault);
};
