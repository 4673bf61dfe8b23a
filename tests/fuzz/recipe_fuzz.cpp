// The photo recipe reader on arbitrary bytes, taken once as a whole file and once as the unpacked body of an
// intact file (so the checksum does not stop the search at the door): it never crashes, and whatever it
// accepts is written back to bytes that it reads as the same recipe.
#include "Classes/data/PhotoRecipe.h"

#include "tests/fuzz/WrappedRecipe.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size);
    const std::vector<uint8_t> file = wrapped(data, size);
    check(file.data(), file.size());
    return 0;
}
