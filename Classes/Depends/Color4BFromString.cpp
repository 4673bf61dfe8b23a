/*
 * Parses a colour in stages, each of which can give up: the text in braces is cut out, split at
 * commas and turned into numbers. Only four pieces, none of them empty and each within 0 to 255,
 * yield a colour. Everything else ends as kNoColour, so a caller cannot tell an unusable text from
 * a genuine "{0,0,0,0}".
 */
#include "Classes/Depends/Color4BFromString.h"

#include "engine/base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr engine::Color4B kNoColour{0, 0, 0, 0};

// The characters strictly between the first "{" and the first "}", when they form a usable body.
std::optional<std::string> innerText(const std::string& text) {
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    std::string inner = text.substr(open + 1, close - open - 1);
    // A second "{" before the "}" is refused, as in "{{1,2,3,4}", while text outside the braces is
    // ignored.
    if (inner.empty() || inner.find('{') != std::string::npos) return std::nullopt;
    return inner;
}

// Every piece between commas counts, empty ones included.
std::vector<std::string> splitAtCommas(const std::string& inner) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma = inner.find(','); comma != std::string::npos; comma = inner.find(',', start)) {
        pieces.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.push_back(inner.substr(start));
    return pieces;
}

// The C library's atoi, which is (int)strtol; strtol itself is defined for every input.
int toInt(const std::string& piece) {
    return static_cast<int>(std::strtol(piece.c_str(), nullptr, 10));
}

} // namespace

engine::Color4B Color4BFromString(const char* text) {
    if (text == nullptr || *text == '\0') return kNoColour;
    const std::optional<std::string> inner = innerText(text);
    if (!inner) return kNoColour;
    const std::vector<std::string> pieces = splitAtCommas(*inner);
    if (pieces.size() != 4) return kNoColour;
    uint32_t values[4];
    for (size_t i = 0; i < 4; ++i) {
        if (pieces[i].empty()) return kNoColour;
        // The cast to unsigned lets one comparison catch negative numbers too: "-1" becomes
        // 4294967295, which is above 255.
        values[i] = static_cast<uint32_t>(toInt(pieces[i]));
    }
    for (uint32_t value : values) {
        if (value > 255) {
            engine::log("RGBA less than 255");
            return kNoColour;
        }
    }
    return {uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2]), uint8_t(values[3])};
}
