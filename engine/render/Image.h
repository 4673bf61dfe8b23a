// An RGBA8 pixel buffer, rows top to bottom. Loaded pictures hold straight (unpremultiplied) alpha until a
// texture premultiplies them; read-backs of render targets hold premultiplied alpha (see isPremultiplied()).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Image : public Ref {
public:
    enum class Format { Png, Jpeg, Unknown };

    Image() = default;
    static Image* create();
    bool init() { return true; }

    // PNG or JPEG by content (not by extension). Failure: false and one log line naming the file. A picture
    // declaring more than 4096 pixels a side is refused from its header, before anything is decoded.
    bool initWithImageFile(const std::string& path);
    // Where a decoder puts the straight-alpha RGBA rows (top down, width * 4 bytes each) of a width x height
    // picture; nullptr refuses the picture, with the reason in `why`.
    using Destination = std::function<uint8_t*(int width, int height, std::string& why)>;
    // Decodes the picture file (as initWithImageFile, the same log line on failure) straight into the buffer
    // `into` gives, so no second copy of its pixels is ever made. `hasAlpha` is false for a JPEG. The buffer
    // may hold part of the picture after a failure.
    static bool decodeFile(const std::string& path, const Destination& into, bool& hasAlpha);
    // The size a picture file declares, read from its header with nothing decoded; false, with nothing
    // logged, when the file cannot be read or declares no size the decoder takes.
    static bool readSize(const std::string& path, int& width, int& height);
    bool initWithImageData(const uint8_t* data, size_t size);
    // The picture shrunk (area average, aspect kept) to the largest size that fits maxWidth x maxHeight;
    // never enlarged. JPEGs decode through libjpeg's own scaling (n/8), so a small result skips most of the
    // work; they may declare up to kMaxFittedPixels, PNGs as many as a plain picture's 4096 x 4096, in any
    // shape (a 16000 x 20 panorama fits as a strip). CMYK and YCCK JPEGs are converted to RGB. Failure: false,
    // nothing changed, `error` says why and nothing is logged (the caller names the file).
    bool initWithImageDataFitting(const uint8_t* data, size_t size, int maxWidth, int maxHeight,
                                  std::string& error);
    static constexpr uint64_t kMaxFittedPixels = uint64_t(8192) * 8192;
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);
    // The width x height RGBA pixels of `owner`, read where they are instead of copied: a finished canvas
    // handed to an encoder costs no second buffer. The image keeps `owner` alive; the pixels must not change
    // while it lives.
    bool initWithPixelsOf(Ref* owner, const uint8_t* rgba, int width, int height, bool premultiplied);

    // Writes PNG or JPEG by the extension (.png/.jpg/.jpeg) through a temporary file and a rename, so no
    // half-written file is ever visible. JPEG drops alpha (quality 90); toRGB drops it for PNG too.
    bool saveToFile(const std::string& path, bool toRGB = true) const;
    // Saves like saveToFile (alpha dropped), never over an existing file: under the first of nameFor(0),
    // nameFor(1), ... that is free when the complete file is put in place. The path taken, or empty.
    std::string saveToNewFile(const std::function<std::string(int attempt)>& nameFor) const;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const uint8_t* getData() const { return _owner ? _borrowed : _data.data(); }
    size_t getDataLen() const { return _owner ? size_t(_width) * size_t(_height) * 4 : _data.size(); }
    bool isPremultiplied() const { return _premultiplied; }
    bool hasAlpha() const { return _hasAlpha; }
    static Format detectFormat(const uint8_t* data, size_t size);

    // The picture as PNG or JPEG by the extension of `path` (only its name is used), for keeping in memory or
    // a database; false with one log line.
    bool encode(const std::string& path, bool toRGB, std::vector<uint8_t>& encoded) const;

private:
    // Replaces the pixels with the decoded picture; on failure `error` says why and nothing changes.
    // maxWidth x maxHeight: the box of initWithImageDataFitting, 0 x 0 for the whole picture.
    bool decodeInto(const uint8_t* data, size_t size, std::string& error, int maxWidth = 0,
                    int maxHeight = 0);
    // Owned pixels in `data`, or `borrowed` ones kept alive by `owner`.
    void setPixels(int width, int height, bool hasAlpha, bool premultiplied, std::vector<uint8_t> data,
                   Ref* owner, const uint8_t* borrowed);

    int _width = 0, _height = 0;
    bool _premultiplied = false;
    bool _hasAlpha = true;
    std::vector<uint8_t> _data;
    // Set instead of _data while the pixels are another object's.
    RefPtr<Ref> _owner;
    const uint8_t* _borrowed = nullptr;
};

} // namespace engine
