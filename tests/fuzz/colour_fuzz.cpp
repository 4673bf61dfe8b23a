// Colour texts on arbitrary bytes: every text gives a colour, and a colour read from a text is read again
// from its own "{r,g,b,a}" form.
#include "Classes/Depends/Color4BFromString.h"
#include "engine/base/Log.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::Color4B colour = Color4BFromString(text.c_str());
    const std::string written = "{" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                                std::to_string(colour.b) + "," + std::to_string(colour.a) + "}";
    const engine::Color4B again = Color4BFromString(written.c_str());
    if (again.r != colour.r || again.g != colour.g || again.b != colour.b || again.a != colour.a)
        std::abort();
    return 0;
}
