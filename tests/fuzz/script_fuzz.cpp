// Play scripts on arbitrary bytes: parsing never crashes, an error names a line of the text, and every
// command of a well-formed script is within the limits the runner relies on.
#include "platform/script/ScriptParser.h"
#include "platform/script/SurfaceLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool usable(const ScriptCommand& c, int lines) {
    using Kind = ScriptCommand::Kind;
    if (c.line < 1 || c.line > lines) return false;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.x2) || !std::isfinite(c.y2))
        return false;
    if (c.finger < 0 || c.finger > 9 || c.seconds < 0 || c.seconds > 3600) return false;
    if (c.kind == Kind::Size) return SurfaceLimits::check(c.width, c.height).empty();
    if (c.kind == Kind::Lang) return c.text.size() == 2;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    const ScriptParser::Result result = ScriptParser::parse(text);
    if (!result.ok()) {
        if (result.errorLine < 1 || result.errorLine > lines || result.error.empty() ||
            !result.commands.empty())
            std::abort();
        return 0;
    }
    for (const ScriptCommand& c : result.commands)
        if (!usable(c, lines)) std::abort();
    return 0;
}
