// A picture ready to draw: premultiplied RGBA8 (byte order R, G, B, A), rows top to bottom, getContentScale()
// texels per design unit (1, or the density of the picture set it came from). Also the target of render
// textures.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef union pixman_image pixman_image_t;

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;
    // Premultiplies a straight-alpha image; copies a premultiplied one.
    bool initWithImage(const Image* image);
    // Decodes the picture file straight into the texture's pixels and premultiplies them there: loading a
    // picture never holds two copies of it. False (the decoder's log line) leaves the texture empty.
    bool initWithImageFile(const std::string& path);
    // A picture of the size the file declares, not decoded yet: its pixels are decoded when first read, or
    // ahead of that on the work queue (loadAhead). False (nothing logged, nothing changed) when the file
    // declares no size the decoder takes.
    bool initWithImageFileLater(const std::string& path);
    // Decodes the pixels of a picture that is not loaded on the work queue, so that reading them later costs
    // nothing; nothing to do when loaded or on its way already.
    void loadAhead() const;
    // Not loaded: starts decoding it ahead; true while the work queue's thread is at it (never when the
    // queue runs inline, which decodes it at once).
    bool isDecodingAhead() const {
        loadAhead();
        return _loadingAhead;
    }
    // A transparent black texture of the given size.
    bool initWithSize(int width, int height);
    // A new texture (one reference owned by the caller) from a straight-alpha colour per pixel, rows top
    // down; for pictures drawn in code.
    static RefPtr<Texture2D> createFromPixels(int width, int height,
                                              const std::function<Color4B(int x, int y)>& pixel);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Design units: the texels divided by the content scale.
    Size getContentSize() const {
        return Size(float(_width) / _contentScale, float(_height) / _contentScale);
    }
    // Texels per design unit; positive and finite, or refused with one log line.
    void setContentScale(float texelsPerUnit);
    float getContentScale() const { return _contentScale; }
    bool hasPremultipliedAlpha() const { return true; }
    // Every texel fully opaque as loaded from a picture; render targets never count as opaque.
    bool isOpaque() const {
        // Known once the picture was decoded.
        if (_measuredOnly) ensureLoaded();
        return _opaque;
    }

    // Premultiplied RGBA8, rows top to bottom, stride getStride(). Writable access counts as a change.
    const uint8_t* getPixels() const;
    uint8_t* getPixels();
    // Unique across every texture and every change of its pixels: two draws of the same version show the
    // same texels. Renderers targeting the texture call markChanged() as they draw.
    uint64_t getVersion() const { return _version; }
    void markChanged();
    int getStride() const { return _width * 4; }
    // Rows [first, end) hold only transparent black: the memory pages they fill whole go back to the
    // system, to read as transparent black until written again (a canvas drawn on now and then).
    void giveBackTransparentRows(int first, int end);

    void setTexParameters(const TexParams& p) { _params = p; }
    const TexParams& getTexParameters() const { return _params; }
    void setAntiAliasTexParameters() { _params.minFilter = _params.magFilter = GL_LINEAR; }
    void setAliasTexParameters() { _params.minFilter = _params.magFilter = GL_NEAREST; }

    pixman_image_t* getPixmanImage() const {
        ensureLoaded();
        return _image;
    }

    // Pictures of scenes that are covered can give their pixels back while another scene shows. `path` is
    // the file the pixels were decoded from, unchanged since.
    void setSourceFile(const std::string& path);
    // Frees the pixels when they can be decoded again from the source file and were not changed since; the
    // next read decodes them again (transparent, with one log line, if the file is gone). The bytes freed.
    size_t unload();
    bool isLoaded() const { return _pixels != nullptr; }

private:
    void ensureLoaded() const {
        if (!_pixels && _width > 0) reload();
    }
    void reload() const;
    // Premultiplies or copies the picture into pixels already of its size; sets _opaque.
    void copyPixels(const Image& image) const;
    // Premultiplies decoded straight-alpha pixels where they are, unless the picture has no alpha; sets
    // _opaque.
    void finishDecoded(bool hasAlpha, bool premultiplied) const;
    // Back to an empty texture.
    void clear();
    bool allocate(int width, int height) const;

    int _width = 0, _height = 0;
    float _contentScale = 1;
    // Zeroed by the allocator: pages nothing has drawn on are never touched, so a mostly empty canvas
    // costs little memory.
    struct FreeDeleter {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    // The pixels loadAhead decoded, unless the texture was read or changed meanwhile.
    void takeLoadedAhead(std::unique_ptr<uint32_t, FreeDeleter> pixels, bool opaque) const;
    // Mutable: an unloaded picture is decoded again on first read.
    mutable std::unique_ptr<uint32_t, FreeDeleter> _pixels;
    mutable pixman_image_t* _image = nullptr;
    mutable bool _loadingAhead = false;
    // Made by initWithImageFileLater and not decoded since.
    mutable bool _measuredOnly = false;
    TexParams _params;
    mutable bool _opaque = false;
    uint64_t _version = 0;
    std::string _source;
    uint64_t _sourceVersion = 0;
};

} // namespace engine
