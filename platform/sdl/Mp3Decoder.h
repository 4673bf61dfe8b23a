// An MP3 file decoded by libmpg123 as a PcmStream: mono is doubled to stereo, another rate is resampled by
// the library (the game ships 44.1 kHz only), and the encoder's padding is cut (gapless loops). The file is
// read into memory when opened, so decoding on the audio thread never waits for the disk.
#pragma once

#include "platform/sdl/PcmStream.h"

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
    // Every frame of the file (effects, which are short).
    static std::optional<std::vector<int16_t>> decodeAll(const std::string& path, std::string& error);
    ~Mp3Decoder() override;

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

    // The file's bytes and the library's read position in them.
    struct MemoryFile;

private:
    Mp3Decoder() = default;

    std::unique_ptr<MemoryFile> _file;
    mpg123_handle_struct* _handle = nullptr;
};

} // namespace platform
