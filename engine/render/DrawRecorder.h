// The draws of a damage-tracked frame, kept with their keys, and what differs from the last composed frame:
// where no differing command lies, both frames run the same commands in the same order.
#pragma once

#include "engine/render/DrawCommand.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::raster {

class DrawRecorder {
public:
    bool isRecording() const { return _recording; }
    void begin(size_t clipDepth);
    // How many clips were pushed when the frame began.
    size_t clipDepth() const { return _clipDepth; }
    // Keeps the command, drawn under `clip` (after the command's own clip change).
    void record(DrawCommand&& c, const Box& clip);
    bool inGroup() const { return !_groups.empty(); }
    bool hasMask() const { return !_masks.empty(); }
    void dropMasks() { _masks.clear(); }

    // Stops recording; the boxes whose pixels may differ from the last composed frame (all of `bounds` when
    // `full` or when none was composed yet).
    std::vector<Box> stop(bool full, const Box& bounds);
    const std::vector<DrawCommand>& commands() const { return _commands; }
    // The frame recorded becomes the one the next is compared with.
    void finish(bool composed);

private:
    // Mixes values into a 64-bit key (the splitmix64 finaliser after each one).
    struct Hasher {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        Hasher& add(uint64_t v);
        Hasher& add(double v);
        Hasher& add(const Box& b);
    };
    // What a group being recorded drew: its bounds and the keys of its commands in order.
    struct Group {
        size_t begin = 0; // index of its BeginGroup command
        Box touched;
        Hasher contents;
    };

    uint64_t keyOf(const DrawCommand& c, const Box& clip) const;
    // `extra` joins the key: what a group's end stands for.
    void keep(DrawCommand&& c, const Box& clip, uint64_t extra = 0);

    bool _recording = false;
    bool _composedBefore = false;
    size_t _clipDepth = 0;
    std::vector<DrawCommand> _commands, _previous;
    std::vector<Group> _groups, _masks;
};

} // namespace engine::raster
