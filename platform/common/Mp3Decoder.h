// An MP3 file decoded by libmpg123 at PcmStream::kRate (another rate is resampled by the library; the game
// ships 44.1 kHz only), with the encoder's padding cut (gapless loops). As a PcmStream it gives stereo (mono
// doubled) and reads the file as it plays, like any streaming player: the page cache holds it after the
// first pass, and the process keeps no copy.
#pragma once

#include "platform/common/PcmStream.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace platform {

class Mp3Decoder : public PcmStream {
public:
    // nullptr, with the reason in `error`, when the file cannot be read or holds no MPEG audio.
    static std::unique_ptr<Mp3Decoder> open(const std::string& path, std::string& error);
    // Every frame of the file (effects, which are short), interleaved, in the file's own channel count
    // (a mono effect stays mono: half the memory).
    static std::optional<std::vector<int16_t>> decodeAll(const std::string& path, int& channels,
                                                         std::string& error);
    ~Mp3Decoder() override;

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

private:
    explicit Mp3Decoder(int channels) : _channels(channels) {}
    static std::unique_ptr<Mp3Decoder> open(const std::string& path, bool stereo, std::string& error);

    int _channels;
    mpg123_handle_struct* _handle = nullptr;
};

} // namespace platform
