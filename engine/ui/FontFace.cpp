#include "engine/ui/FontFace.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

// Initialised on first use; a failure is kept as null and logged once. The library is not shut
// down here, so faces destroyed with the static cache at exit can still use it.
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

// FreeType gives these metrics in 64ths of a pixel: 832 is 13 pixels.
float fromFixed(FT_Pos v) {
    return static_cast<float>(v) / 64.0f;
}

// FreeType reads the font through this stream, a part at a time, as it draws: a copy in memory would hold
// the whole file (megabytes for the fallback font) for the session, and FreeType's own mapping of the file
// would kill the game if the file were cut short while it runs. Read errors reach FreeType as short reads.
struct FileStream {
    FT_StreamRec rec{};

    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                              unsigned long count) {
        if (count == 0) return offset <= stream->size ? 0 : 1; // a seek: non-zero refuses it
        const int fd = static_cast<int>(stream->descriptor.value);
        unsigned long done = 0;
        while (done < count) {
            // pread() takes an explicit offset, so the stream needs no file position of its own.
            // It may return less than asked, hence the loop.
            const ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            // End of file or an error: the caller gets the shorter count.
            if (got <= 0) break;
            done += static_cast<unsigned long>(got);
        }
        return done;
    }

    static void close(FT_Stream stream) { ::close(static_cast<int>(stream->descriptor.value)); }

    bool open(const std::string& path) {
        const int fd = FileUtils::getInstance().openRegularFile(path);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            // No stream owns the descriptor yet, so it must be closed here when fstat() fails.
            if (fd >= 0) ::close(fd);
            return false;
        }
        rec.descriptor.value = fd;
        rec.size = static_cast<unsigned long>(st.st_size);
        rec.read = read;
        rec.close = close;
        return true;
    }

    // FreeType takes the stream over: it closes it with the face, or at once when the face fails.
    FT_Face openFace() {
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &rec;
        FT_Face face = nullptr;
        // Index 0 picks the first face when the file holds several.
        return FT_Open_Face(library(), &args, 0, &face) == 0 ? face : nullptr;
    }
};

} // namespace

// FreeType keeps a pointer to the stream record, so the record must not move while the face is
// open. Impl is held by a unique_ptr, and passing that on leaves the address unchanged.
struct FontFace::Impl {
    FileStream stream; // FreeType closes it with the face
    FT_Face face = nullptr;
    mutable float size = 0;
    // Keyed by pixel size << 32 | codepoint; node-based, so references survive later insertions.
    mutable std::unordered_map<uint64_t, Glyph> glyphs;
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

FontFace::~FontFace() {
    // Runs before _impl is destroyed, so the stream record still exists when FreeType closes the
    // file through it.
    if (_impl->face) FT_Done_Face(_impl->face);
}

FontFace* FontFace::get(const std::string& path) {
    auto& faces = cache();
    auto found = faces.find(path);
    // May be a remembered null from an earlier failure.
    if (found != faces.end()) return found->second.get();
    std::unique_ptr<FontFace> loaded;
    auto impl = std::make_unique<Impl>();
    if (!library()) {
        log("FontFace: no FreeType for font %s", path.c_str());
    } else if (!impl->stream.open(path)) {
        log("FontFace: cannot read font %s", path.c_str());
    } else if (impl->face = impl->stream.openFace(); !impl->face) {
        log("FontFace: %s is not a font FreeType can read", path.c_str());
    } else {
        // The constructor is private, which rules out make_unique here.
        loaded.reset(new FontFace(std::move(impl)));
    }
    // Read before the move below, which empties loaded. A failed load is stored as well.
    FontFace* result = loaded.get();
    faces.emplace(path, std::move(loaded));
    return result;
}

void FontFace::purge() {
    // Destroys every face, so pointers from get() and references from glyph() must not be used
    // afterwards.
    cache().clear();
}

namespace {

FT_UInt pixelSize(float size) {
    // 17.6 becomes 18 and 0.4 becomes 1; sizes above 4096 are held there.
    return static_cast<FT_UInt>(std::lround(std::clamp(size, 1.0f, 4096.0f)));
}

} // namespace

void FontFace::setSize(float size) const {
    if (_impl->size == size) return;
    FT_Set_Pixel_Sizes(_impl->face, 0, pixelSize(size));
    // Kept unrounded: going from 12 to 12.3 sets the same 12 pixels again, with no effect on the
    // result.
    _impl->size = size;
}

bool FontFace::hasGlyph(uint32_t codepoint) const {
    // FreeType returns index 0 for a character the font lacks.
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

bool FontFace::isBold() const {
    return (_impl->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

const FontFace::Glyph& FontFace::glyph(uint32_t codepoint, float size, bool emboldened) const {
    const uint64_t key = uint64_t(emboldened) << 63 | uint64_t(pixelSize(size)) << 32 | codepoint;
    auto found = _impl->glyphs.find(key);
    if (found != _impl->glyphs.end()) return found->second;
    if (_impl->glyphs.size() >= kMaxKeptGlyphs) _impl->glyphs.clear();
    setSize(size);
    return _impl->glyphs.emplace(key, render(codepoint, emboldened)).first->second;
}

FontFace::Glyph FontFace::render(uint32_t codepoint, bool emboldened) const {
    Glyph glyph;
    if (FT_Load_Char(_impl->face, codepoint, emboldened ? FT_LOAD_NO_BITMAP : FT_LOAD_RENDER) != 0) return glyph;
    const FT_GlyphSlot slot = _impl->face->glyph;
    // The outline grows by a 24th of the em (its advance with it) before it is rendered.
    if (emboldened) {
        FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    }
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
