/*
 * Opens a file through libmpg123 with the output format pinned, then hands out samples either
 * piece by piece through read or in one vector through decodeAll. Both ways share the private
 * open, which differs only in whether stereo is forced. The decoder object owns the library handle
 * from creation to destructor, and its channel count must be set before read, which sizes frames
 * by it.
 */
#include "platform/common/Mp3Decoder.h"

#include <mpg123.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr size_t kDecodeFrames = 4096;

// mpg123_init is needed once by older libraries and harmless on newer ones.
bool libraryReady() {
    // A function-local static, so the library is initialised on the first call only and a failure
    // is remembered.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

// The library's own message for a missing file is only "file access error".
std::string unreadable(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
    return "";
}

} // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const std::string& path, std::string& error) {
    return open(path, true, error);
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const std::string& path, bool stereo, std::string& error) {
    if (!libraryReady()) {
        error = "the MP3 decoder did not start";
        return nullptr;
    }
    // Also clears an old message in the caller's string when the file is found.
    if (error = unreadable(path); !error.empty()) return nullptr;
    int status = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &status);
    if (!h) {
        error = mpg123_plain_strerror(status);
        return nullptr;
    }
    // From here the decoder owns the handle, so the early returns below release it. The 0 channels
    // of the non-stereo case are a placeholder until the format is known.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(stereo ? kChannels : 0));
    decoder->_handle = h;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | (stereo ? MPG123_FORCE_STEREO : 0), 0);
    // One rate and encoding only, so a stream never changes format midway.
    mpg123_format_none(h);
    mpg123_format(h, kRate, stereo ? MPG123_STEREO : MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(h, path.c_str()) != MPG123_OK ||
        mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
        error = mpg123_strerror(h);
        return nullptr;
    }
    // Asking for a format does not prove it was granted, and the callers size their buffers by
    // these values.
    if (rate != kRate || encoding != MPG123_ENC_SIGNED_16 || (stereo && channels != kChannels)) {
        error = "cannot be decoded to 16-bit samples at " + std::to_string(kRate) + " Hz";
        return nullptr;
    }
    decoder->_channels = channels;
    return decoder;
}

std::optional<std::vector<int16_t>> Mp3Decoder::decodeAll(const std::string& path, int& channels,
                                                          std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = open(path, false, error);
    if (!decoder) return std::nullopt;
    channels = decoder->_channels;
    std::vector<int16_t> samples;
    // got starts at 1 only to enter the loop. Each pass grows the vector by a full block and cuts
    // it back to what arrived: 5000 frames come as 4096, then 904, then 0, which ends it.
    for (size_t got = 1; got > 0;) {
        size_t start = samples.size();
        samples.resize(start + kDecodeFrames * size_t(channels));
        got = decoder->read(samples.data() + start, kDecodeFrames);
        samples.resize(start + got * size_t(channels));
    }
    if (samples.empty()) {
        error = "no audio in the file";
        return std::nullopt;
    }
    samples.shrink_to_fit();
    return samples;
}

Mp3Decoder::~Mp3Decoder() {
    mpg123_close(_handle);
    mpg123_delete(_handle);
}

size_t Mp3Decoder::read(int16_t* out, size_t frames) {
    const size_t frameBytes = sizeof(int16_t) * size_t(_channels);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0, wanted = frames * frameBytes;
    while (filled < wanted) {
        size_t done = 0;
        int status = mpg123_read(_handle, bytes + filled, wanted - filled, &done);
        // Counted before the status is looked at, because the call that reports the end or an
        // error can still have delivered bytes.
        filled += done;
        // A new format can only be the one asked for; anything else but plain progress ends the stream.
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
        // Success without any bytes would otherwise repeat forever; a format notice without bytes
        // is normal and just reads on.
        if (done == 0 && status == MPG123_OK) break;
    }
    return filled / frameBytes;
}

bool Mp3Decoder::rewind() {
    // mpg123_seek returns the position reached, or a negative error code, so 0 is the one good
    // answer.
    return mpg123_seek(_handle, 0, SEEK_SET) == 0;
}

} // namespace platform
