// The photo recipe reader on arbitrary bytes, taken once as a whole file and once as the unpacked body of an
// intact file (so the checksum does not stop the search at the door): it never crashes, and whatever it
// accepts is written back to bytes that it reads as the same recipe.
#include "Classes/data/PhotoRecipe.h"

#include <zstd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(const uint8_t* data, size_t size) {
    std::string fault;
    const auto recipe = PhotoRecipe::decode(data, size, fault);
    if (recipe.has_value() != fault.empty()) std::abort();
    if (!recipe) return;
    const std::vector<uint8_t> again = recipe->encode();
    const auto back = PhotoRecipe::decode(again.data(), again.size(), fault);
    if (!back || back->actions != recipe->actions || back->look != recipe->look ||
        back->photoBytes != recipe->photoBytes || back->photoHash != recipe->photoHash ||
        back->frameWidth != recipe->frameWidth || back->frameHeight != recipe->frameHeight)
        std::abort();
}

std::vector<uint8_t> wrapped(const uint8_t* body, size_t size) {
    std::vector<uint8_t> file = {'M', 'V', 'R', 'E', 'C', 'I', 'P', 'E', 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(size >> (8 * i)));
    const size_t header = file.size();
    file.resize(header + ZSTD_compressBound(size));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    file.resize(header + ZSTD_compress2(context, file.data() + header, file.size() - header, body, size));
    ZSTD_freeCCtx(context);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size);
    const std::vector<uint8_t> file = wrapped(data, size);
    check(file.data(), file.size());
    return 0;
}
