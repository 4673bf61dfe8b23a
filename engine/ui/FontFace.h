// One TrueType font file opened through FreeType, shared by every label that names it. Faces are loaded
// once per path and live until purge(); a file that cannot be loaded is logged once and remembered as
// missing. Each face keeps the glyphs it has rendered, per whole pixel size, so a text costs FreeType's
// work only for characters not seen before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FontFace {
public:
    struct Glyph {
        int width = 0, height = 0;
        int left = 0, top = 0; // bitmap offset from the pen position, y up
        float advance = 0;
        std::vector<uint8_t> coverage; // rows top to bottom
    };

    // nullptr when the font cannot be loaded. The path is resolved with FileUtils.
    static FontFace* get(const std::string& path);
    static void purge();
    ~FontFace();

    // Kept glyphs of one face; past this the face starts afresh, so no text can grow the memory for good.
    static constexpr size_t kMaxKeptGlyphs = 4096;

    bool hasGlyph(uint32_t codepoint) const;
    // Whether the font itself is a bold one.
    bool isBold() const;
    // `emboldened`: drawn heavier by FreeType's synthetic bold, so a regular fallback font stands beside a
    // bold one at its weight.
    float advance(uint32_t codepoint, float size, bool emboldened = false) const {
        return glyph(codepoint, size, emboldened).advance;
    }
    // Distance from the top of a line to the baseline, and from one baseline to the next.
    float ascender(float size) const;
    float lineHeight(float size) const;
    // Rendered on first use, then kept. Valid until the face starts afresh (a later glyph() call on this
    // face when kMaxKeptGlyphs are kept) or purge().
    const Glyph& glyph(uint32_t codepoint, float size, bool emboldened = false) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    void setSize(float size) const;
    Glyph render(uint32_t codepoint, bool emboldened) const;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
