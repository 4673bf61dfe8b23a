/*
 * Decodes MP3 data held in memory to 16-bit stereo at kRate through libmpg123. open() loads the
 * file, hands the library two callbacks that read and seek in those bytes, and fixes the output
 * format before the stream is opened. read() then pulls frames and rewind() goes back to the first
 * one; decodeAll() is open() followed by read() until nothing comes.
 */
#include "platform/sdl/Mp3Decoder.h"

#include <mpg123.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

struct Mp3Decoder::MemoryFile {
    std::vector<unsigned char> bytes;
    size_t position = 0;
};

namespace {

constexpr size_t kDecodeFrames = 4096;

mpg123_ssize_t readMemory(void* source, void* buffer, size_t bytes) {
    auto& file = *static_cast<Mp3Decoder::MemoryFile*>(source);
    // At the end of the bytes n is 0, which the library takes as end of file. The subtraction
    // cannot wrap, because seekMemory keeps position within the size.
    size_t n = std::min(bytes, file.bytes.size() - file.position);
    if (n > 0) std::memcpy(buffer, file.bytes.data() + file.position, n);
    file.position += n;
    return mpg123_ssize_t(n);
}

off_t seekMemory(void* source, off_t offset, int whence) {
    auto& file = *static_cast<Mp3Decoder::MemoryFile*>(source);
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? off_t(file.position)
                                      : off_t(file.bytes.size());
    off_t target = base + offset;
    // The end itself is a valid target. With 1000 bytes, SEEK_END and -128 give 872; a target of
    // 1001 is refused and the position stays where it was.
    if (target < 0 || target > off_t(file.bytes.size())) return -1;
    file.position = size_t(target);
    return target;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

// mpg123_init is needed once by older libraries and harmless on newer ones.
bool libraryReady() {
    // A static local is initialised once, even with several threads calling, and a failed start is
    // remembered too.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

} // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const std::string& path, std::string& error) {
    if (!libraryReady()) {
        error = "the MP3 decoder did not start";
        return nullptr;
    }
    // Owned from here on, so each early return below also frees the handle, if there is one, and
    // the bytes.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder());
    decoder->_file = std::make_unique<MemoryFile>();
    if (!readWholeFile(path, decoder->_file->bytes, error)) return nullptr;
    int status = MPG123_OK;
    decoder->_handle = mpg123_new(nullptr, &status);
    if (!decoder->_handle) {
        error = mpg123_plain_strerror(status);
        return nullptr;
    }
    mpg123_handle* h = decoder->_handle;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    // One output format only, so a stream never changes format midway.
    mpg123_format_none(h);
    mpg123_format(h, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    // The callbacks must be in place before the handle is opened. The library keeps the raw
    // MemoryFile pointer, which stays valid because _file owns it on the heap.
    if (mpg123_replace_reader_handle(h, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(h, decoder->_file.get()) != MPG123_OK ||
        mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
        error = mpg123_strerror(h);
        return nullptr;
    }
    if (rate != kRate || channels != kChannels || encoding != MPG123_ENC_SIGNED_16) {
        error = "cannot be decoded to 16-bit stereo at " + std::to_string(kRate) + " Hz";
        return nullptr;
    }
    return decoder;
}

std::optional<std::vector<int16_t>> Mp3Decoder::decodeAll(const std::string& path, std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = open(path, error);
    if (!decoder) return std::nullopt;
    std::vector<int16_t> samples;
    // Starts at 1 only to enter the loop. 10000 frames come as 4096, 4096, 1808 and 0, and the
    // second resize trims the unused tail each time.
    for (size_t got = 1; got > 0;) {
        size_t start = samples.size();
        samples.resize(start + kDecodeFrames * kChannels);
        got = decoder->read(samples.data() + start, kDecodeFrames);
        samples.resize(start + got * kChannels);
    }
    if (samples.empty()) {
        error = "no audio in the file";
        return std::nullopt;
    }
    return samples;
}

Mp3Decoder::~Mp3Decoder() {
    if (!_handle) return;
    // The handle goes before _file is destroyed, as members outlive the destructor's body.
    mpg123_close(_handle);
    mpg123_delete(_handle);
}

size_t Mp3Decoder::read(int16_t* out, size_t frames) {
    const size_t frameBytes = sizeof(int16_t) * kChannels;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0, wanted = frames * frameBytes;
    while (filled < wanted) {
        size_t done = 0;
        int status = mpg123_read(_handle, bytes + filled, wanted - filled, &done);
        // Counted before the status is looked at, since the last call can deliver bytes together
        // with the end of the stream.
        filled += done;
        // A new format can only be the one asked for; anything else but plain progress ends the stream.
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
        if (done == 0 && status == MPG123_OK) break;
    }
    return filled / frameBytes;
}

bool Mp3Decoder::rewind() {
    // mpg123_seek returns the new position, so 0 is success and an error is negative.
    return mpg123_seek(_handle, 0, SEEK_SET) == 0;
}

} // namespace platform
