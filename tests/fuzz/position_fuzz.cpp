// Position texts on arbitrary bytes: every text gives a point, and a point read from a text is read again
// from its own "{x,y}" form.
#include "Classes/data/DataManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Vec2 point =
        DataManager::parsePosition(std::string(reinterpret_cast<const char*>(data), size));
    char written[96];
    std::snprintf(written, sizeof written, "{%.9g,%.9g}", double(point.x), double(point.y));
    const engine::Vec2 again = DataManager::parsePosition(written);
    if (!same(again.x, point.x) || !same(again.y, point.y)) std::abort();
    return 0;
}
