// The album's name parser on arbitrary names: it never crashes, and a name it dates is a photo's name with
// a clash number of its own form.
#include "Classes/utils/AlbumListing.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const bool photo = AlbumListing::isPhotoName(name);
    const std::optional<AlbumListing::NameTime> taken = AlbumListing::timeInName(name);
    if (!taken) return 0;
    if (!photo && name[0] != '.') std::abort();
    if (taken->clash < 0 || taken->clash > 999999) std::abort();
    return 0;
}
