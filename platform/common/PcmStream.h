// A source of 16-bit interleaved stereo samples at the mixer's rate, read in order (the music stream).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class PcmStream {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~PcmStream() = default;
    // Up to `frames` frames into `out`; fewer only at the end of the stream or on a broken stream.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Back to the first frame; false when the stream cannot go back.
    virtual bool rewind() = 0;
};

} // namespace platform
