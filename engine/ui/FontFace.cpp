#include "engine/ui/FontFace.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("FontFace: FreeType could not be initialised");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

std::map<std::string, std::unique_ptr<FontFace>>& cache() {
    static std::map<std::string, std::unique_ptr<FontFace>> faces;
    return faces;
}

float fromFixed(FT_Pos v) {
    return static_cast<float>(v) / 64.0f;
}

} // namespace

struct FontFace::Impl {
    // Opened from its file, which FreeType maps: only the parts of the font drawn are ever read, where a copy
    // in memory would hold the whole file (megabytes for the fallback font) for the rest of the session.
    FT_Face face = nullptr;
    mutable float size = 0;
    // Keyed by pixel size << 32 | codepoint; node-based, so references survive later insertions.
    mutable std::unordered_map<uint64_t, Glyph> glyphs;
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

FontFace::~FontFace() {
    if (_impl->face) FT_Done_Face(_impl->face);
}

FontFace* FontFace::get(const std::string& path) {
    auto& faces = cache();
    auto found = faces.find(path);
    if (found != faces.end()) return found->second.get();
    std::unique_ptr<FontFace> loaded;
    auto impl = std::make_unique<Impl>();
    const std::string file = FileUtils::getInstance().fullPathForFilename(path);
    if (!library()) {
        log("FontFace: no FreeType for font %s", path.c_str());
    } else if (const FT_Error error = FT_New_Face(library(), file.c_str(), 0, &impl->face); error != 0) {
        impl->face = nullptr;
        if (error == FT_Err_Cannot_Open_Resource || error == FT_Err_Cannot_Open_Stream)
            log("FontFace: cannot read font %s", path.c_str());
        else
            log("FontFace: %s is not a font FreeType can read", path.c_str());
    } else {
        loaded.reset(new FontFace(std::move(impl)));
    }
    FontFace* result = loaded.get();
    faces.emplace(path, std::move(loaded));
    return result;
}

void FontFace::purge() {
    cache().clear();
}

namespace {

FT_UInt pixelSize(float size) {
    return static_cast<FT_UInt>(std::lround(std::clamp(size, 1.0f, 4096.0f)));
}

} // namespace

void FontFace::setSize(float size) const {
    if (_impl->size == size) return;
    FT_Set_Pixel_Sizes(_impl->face, 0, pixelSize(size));
    _impl->size = size;
}

bool FontFace::hasGlyph(uint32_t codepoint) const {
    return FT_Get_Char_Index(_impl->face, codepoint) != 0;
}

float FontFace::ascender(float size) const {
    setSize(size);
    return fromFixed(_impl->face->size->metrics.ascender);
}

float FontFace::lineHeight(float size) const {
    setSize(size);
    return fromFixed(_impl->face->size->metrics.height);
}

const FontFace::Glyph& FontFace::glyph(uint32_t codepoint, float size) const {
    const uint64_t key = uint64_t(pixelSize(size)) << 32 | codepoint;
    auto found = _impl->glyphs.find(key);
    if (found != _impl->glyphs.end()) return found->second;
    if (_impl->glyphs.size() >= kMaxKeptGlyphs) _impl->glyphs.clear();
    setSize(size);
    return _impl->glyphs.emplace(key, render(codepoint)).first->second;
}

FontFace::Glyph FontFace::render(uint32_t codepoint) const {
    Glyph glyph;
    if (FT_Load_Char(_impl->face, codepoint, FT_LOAD_RENDER) != 0) return glyph;
    const FT_GlyphSlot slot = _impl->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = fromFixed(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row) {
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

} // namespace engine
