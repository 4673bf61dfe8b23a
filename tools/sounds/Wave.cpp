/*
 * Converts between interleaved float samples and 16-bit little-endian WAV bytes. Reading loads the
 * whole file, walks its chunks to pick up the format and stops at the first data chunk. Writing
 * builds the complete file in memory behind a fixed 44-byte header. Bytes are assembled by shifts,
 * so the result does not depend on the machine's byte order.
 */
#include "tools/sounds/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// One scale both ways, so that writing and reading back loses no more than rounding.
constexpr float pcmScale = 32767.0f;

uint32_t le32(const unsigned char* p) {
    // The top byte is cast first because shifting it as an int could reach the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

int16_t toPcm(float v) {
    // Clamping first keeps the cast in range, since converting an out-of-range float to an integer
    // is undefined. 0.5 becomes 16384, and -1 becomes -32767.
    const float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * pcmScale);
    return int16_t(scaled);
}

} // namespace

double Wave::peak() const {
    double p = 0;
    for (float s : samples) p = std::max(p, double(std::fabs(s)));
    return p;
}

bool Wave::read(const std::string& path, Wave& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The size test must come first, as the comparisons read up to byte 12. A file that cannot be
    // opened yields no data and ends here too.
    if (data.size() < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        std::fprintf(stderr, "wave: %s is not a RIFF/WAVE file\n", path.c_str());
        return false;
    }
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const size_t size = le32(bytes + pos + 4);
        const size_t body = pos + 8;
        if (std::memcmp(bytes + pos, "fmt ", 4) == 0 && body + 16 <= data.size()) {
            out.channels = le16(bytes + body + 2);
            out.rate = int(le32(bytes + body + 4));
            bits = le16(bytes + body + 14);
        } else if (std::memcmp(bytes + pos, "data", 4) == 0) {
            // bits is still 0 if no format chunk came before the data, so that order is refused as
            // well.
            if (bits != 16 || out.channels < 1) {
                std::fprintf(stderr, "wave: %s is not 16-bit PCM\n", path.c_str());
                return false;
            }
            // A writer that streamed to a pipe leaves the size unset; take what is there.
            const size_t available = std::min(size, data.size() - body) / 2;
            // Drops an incomplete last frame: 7 samples in stereo become 6.
            out.samples.resize(available - available % out.channels);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = float(int16_t(le16(bytes + body + 2 * i))) / pcmScale;
            return true;
        }
        // Chunks are padded to an even length, so a body of 5 bytes is followed by one byte to
        // skip.
        pos = body + size + (size & 1);
    }
    std::fprintf(stderr, "wave: %s has no data chunk\n", path.c_str());
    return false;
}

bool Wave::write(const std::string& path) const {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, uint16_t(channels));
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate * channels * 2));
    put16(s, uint16_t(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    s.reserve(s.size() + dataBytes);
    for (float v : samples) put16(s, uint16_t(toPcm(v)));
    std::ofstream out(path, std::ios::binary);
    out.write(s.data(), std::streamsize(s.size()));
    // A failed open leaves the stream failed and the write does nothing, so this test covers that
    // case.
    if (!out) {
        std::fprintf(stderr, "wave: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
