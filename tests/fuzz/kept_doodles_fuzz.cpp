// The kept doodles reader on arbitrary bytes, taken once as a whole file and once as the body of a file with
// a right header and checksum around it (the first bytes choose a small canvas and the step count), so the
// checksum does not stop the search at the door: it never crashes, whatever it accepts unpacks onto a canvas
// of its size, and it is written back to the very bytes it was read from.
#include "Classes/data/KeptDoodles.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Header fields from the first three bytes, the rest as the body.
std::vector<uint8_t> wrapped(const uint8_t* data, size_t size) {
    if (size < 3) return {};
    const uint32_t width = data[0] % 32 + 1, height = data[1] % 32 + 1, steps = data[2] % 4;
    std::vector<uint8_t> file = {'M', 'V', 'D', 'O', 'O', 'D', 'L', 'E'};
    put(file, KeptDoodles::kVersion, 4);
    put(file, 0, 8);
    put(file, 0, 8);
    put(file, width, 4);
    put(file, height, 4);
    put(file, steps, 4);
    put(file, steps, 4);
    put(file, KeptDoodles::checksumOf(data + 3, size - 3), 8);
    file.insert(file.end(), data + 3, data + size);
    return file;
}

void check(const uint8_t* data, size_t size) {
    std::string fault;
    std::optional<KeptDoodles> kept = KeptDoodles::decode(data, size, fault);
    if (kept.has_value() != fault.empty()) std::abort();
    if (!kept) return;
    if (kept->width > 32 || kept->height > 32) return;
    std::vector<uint32_t> pixels(size_t(kept->width) * size_t(kept->height));
    kept->canvas.applyUnpacked(kept->canvas.unpack(), pixels.data(), kept->width, kept->height);
    for (const CanvasDelta& step : kept->steps) step.applyTo(pixels.data(), kept->width, kept->height);
    if (kept->encode() != std::vector<uint8_t>(data, data + size)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size);
    const std::vector<uint8_t> file = wrapped(data, size);
    check(file.data(), file.size());
    return 0;
}
