// The shelf of kept looks on arbitrary bytes as its SQLite file: reading never crashes and never offers a
// place as free that holds a row; a look kept into the file afterwards is read back in the place it took.
#include "Classes/data/LookShelf.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& folder() {
    static const std::string made = [] {
        char name[] = "/tmp/mv-shelf-fuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        return std::string(name) + "/";
    }();
    return made;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "shelf_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = folder() + LookShelf::kFileName;
    for (const char* stale : {"", ".bad", "-journal"}) ::unlink((path + stale).c_str());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const LookShelf shelf(path);
    const LookShelf::Contents contents = shelf.read();
    for (int i = 0; i < LookShelf::kPlaces; ++i)
        if (contents.places[size_t(i)] && contents.unknown[size_t(i)]) fail("a place both kept and unknown");
    Look look;
    look.model = 3;
    look.worn = {{21, 107}};
    const LookShelf::Keeping kept = shelf.keepInFreePlace(look, {1, 2, 3});
    if (!kept) return 0;
    const LookShelf::Contents after = shelf.read();
    const auto& there = after.places[size_t(kept.place)];
    if (!there || !(there->look == look)) fail("the look kept is not read back in its place");
    // A place that held a readable look before the keep holds it still.
    for (int i = 0; i < LookShelf::kPlaces; ++i) {
        const auto& before = contents.places[size_t(i)];
        if (before && (!after.places[size_t(i)] || !(after.places[size_t(i)]->look == before->look)))
            fail("a keep changed another place");
    }
    return 0;
}
