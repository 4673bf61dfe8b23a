// PNG (libpng simplified API) and JPEG (libjpeg-turbo) decoding and encoding in memory; files are written
// through FileUtils::writeFileAtomically so a failed save never leaves a partial picture behind.
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/FileUtils.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>

namespace engine {

namespace {

// No picture of the game comes near this (at most 64 MB decoded); a few hundred bytes of hostile header
// must not cost a large allocation, so the declared size is checked before anything is decoded.
constexpr uint64_t kMaxSide = 4096;

// Empty when the declared size is usable, else why not.
std::string sizeProblem(uint64_t width, uint64_t height, uint64_t maxSide = kMaxSide) {
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide) return {};
    return "declares " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, too large (at most " + std::to_string(maxSide) + " a side)";
}

// A picture fitted into a box is bounded by its count of pixels instead, so a panorama of any shape that costs
// no more than a square picture still shows.
std::string fittedSizeProblem(uint64_t width, uint64_t height, uint64_t maxPixels) {
    if (width > 0 && height > 0 && width * height <= maxPixels) return {};
    return "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, too large (at most " +
           std::to_string(maxPixels) + " pixels)";
}

// The box a decoded picture must fit in, or none for the whole picture.
struct Fit {
    int maxWidth = 0, maxHeight = 0;
    bool wanted() const { return maxWidth > 0 && maxHeight > 0; }
    // The factor that makes width x height fit, at most 1.
    double factor(uint64_t width, uint64_t height) const {
        return std::min({1.0, double(maxWidth) / double(width), double(maxHeight) / double(height)});
    }
};

struct Decoded {
    int width = 0, height = 0;
    bool hasAlpha = true;
    std::vector<uint8_t> rgba;
    std::string error;
    // The caller's buffer for the pixels, or none for rgba.
    const Image::Destination* into = nullptr;

    // Where the width x height pixels go; nullptr (with the reason in error) when the caller refuses them.
    uint8_t* place() {
        if (!into) {
            rgba.resize(size_t(width) * size_t(height) * 4);
            return rgba.data();
        }
        uint8_t* pixels = (*into)(width, height, error);
        if (!pixels && error.empty()) error = "no room for its pixels";
        return pixels;
    }
};

bool decodePng(const uint8_t* data, size_t size, Decoded& out, bool fitted) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        out.error = image.message;
        return false;
    }
    // libpng decodes whole: a fitted picture may take any shape within the plain picture's pixels.
    out.error = fitted ? fittedSizeProblem(image.width, image.height, kMaxSide * kMaxSide)
                       : sizeProblem(image.width, image.height);
    if (!out.error.empty()) {
        png_image_free(&image);
        return false;
    }
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    uint8_t* pixels = out.place();
    if (!pixels) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        out.error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Corrupt-data warnings are not errors; the decoder goes on and only a real failure is logged.
void jpegSilentMessage(j_common_ptr) {}

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// CMYK pixels in place to opaque RGBA: each ink takes its share of the light the black leaves. Adobe's files
// (most CMYK JPEGs) store the inks inverted, 255 for none.
void inksToRgba(uint8_t* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x, row += 4) {
        const int c = inverted ? row[0] : 255 - row[0], m = inverted ? row[1] : 255 - row[1];
        const int y = inverted ? row[2] : 255 - row[2], k = inverted ? row[3] : 255 - row[3];
        row[0] = uint8_t((c * k + 127) / 255);
        row[1] = uint8_t((m * k + 127) / 255);
        row[2] = uint8_t((y * k + 127) / 255);
        row[3] = 255;
    }
}

// The smallest of libjpeg's scalings n/8 that still gives at least `factor` of the picture.
unsigned jpegEighths(double factor) {
    for (unsigned n = 1; n < 8; ++n)
        if (n >= factor * 8) return n;
    return 8;
}

// Nothing with a destructor may be created between setjmp and the end of this function.
bool decodeJpeg(const uint8_t* data, size_t size, Decoded& out, Fit fit = {}) {
    jpeg_decompress_struct info;
    JpegErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.output_message = jpegSilentMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        out.error = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    out.error = fit.wanted() ? fittedSizeProblem(info.image_width, info.image_height, Image::kMaxFittedPixels)
                             : sizeProblem(info.image_width, info.image_height);
    if (!out.error.empty()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (fit.wanted()) {
        // Scaled in the inverse DCT: a small result skips most of the decoding work.
        info.scale_num = jpegEighths(fit.factor(info.image_width, info.image_height));
        info.scale_denom = 8;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB: that is done here, row by row.
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool invertedInks = inks && info.saw_Adobe_marker;
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.hasAlpha = false;
    uint8_t* pixels = out.place();
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + size_t(info.output_scanline) * size_t(out.width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
        if (inks) inksToRgba(row, out.width, invertedInks);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Weights of the source columns (or rows) that each of `to` output pixels averages from `from` pixels: the
// share of each source pixel the output pixel's span covers.
struct Span {
    int first;
    std::vector<float> weights;
};
std::vector<Span> areaSpans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * step, end = std::min<double>(from, (i + 1) * step);
        Span& span = spans[size_t(i)];
        span.first = int(begin);
        for (int s = span.first; s < from && s < end; ++s)
            span.weights.push_back(float((std::min<double>(s + 1, end) - std::max<double>(s, begin)) / step));
    }
    return spans;
}

// Straight-alpha RGBA averaged over each output pixel's area, colour weighted by alpha so transparent
// pixels lend no colour.
std::vector<uint8_t> shrink(const std::vector<uint8_t>& rgba, int width, int height, int toWidth,
                            int toHeight) {
    const std::vector<Span> columns = areaSpans(width, toWidth), rows = areaSpans(height, toHeight);
    // Across first, into premultiplied floats; then down.
    std::vector<float> across(size_t(toWidth) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba.data() + size_t(y) * size_t(width) * 4;
        float* dst = across.data() + size_t(y) * size_t(toWidth) * 4;
        for (const Span& span : columns) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const uint8_t* p = src + size_t(span.first + int(k)) * 4;
                const float w = span.weights[k], a = p[3] * w;
                sum[0] += p[0] * a, sum[1] += p[1] * a, sum[2] += p[2] * a, sum[3] += a;
            }
            std::copy(sum, sum + 4, dst);
            dst += 4;
        }
    }
    std::vector<uint8_t> out(size_t(toWidth) * size_t(toHeight) * 4);
    uint8_t* dst = out.data();
    for (const Span& span : rows) {
        for (int x = 0; x < toWidth; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const float* p =
                    across.data() + (size_t(span.first + int(k)) * size_t(toWidth) + size_t(x)) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += p[c] * span.weights[k];
            }
            const float alpha = sum[3];
            for (int c = 0; c < 3; ++c)
                *dst++ = alpha > 0 ? uint8_t(std::min(255.0f, sum[c] / alpha + 0.5f)) : 0;
            *dst++ = uint8_t(std::min(255.0f, alpha + 0.5f));
        }
    }
    return out;
}

void shrinkToFit(Decoded& d, Fit fit) {
    const double factor = fit.factor(uint64_t(d.width), uint64_t(d.height));
    const int width = std::max(1, int(std::lround(d.width * factor)));
    const int height = std::max(1, int(std::lround(d.height * factor)));
    if (width >= d.width && height >= d.height) return;
    d.rgba = shrink(d.rgba, d.width, d.height, width, height);
    d.width = width;
    d.height = height;
}

bool decode(const uint8_t* data, size_t size, Decoded& out, Fit fit = {}) {
    switch (Image::detectFormat(data, size)) {
    case Image::Format::Png:
        if (!decodePng(data, size, out, fit.wanted())) return false;
        if (fit.wanted()) shrinkToFit(out, fit);
        return true;
    case Image::Format::Jpeg:
        if (!decodeJpeg(data, size, out, fit)) return false;
        if (fit.wanted()) shrinkToFit(out, fit);
        return true;
    case Image::Format::Unknown:
        break;
    }
    out.error = "neither PNG nor JPEG";
    return false;
}

uint8_t unpremultiply(uint8_t c, uint8_t a) {
    return a == 0 ? 0 : uint8_t(std::min(255, (c * 255 + a / 2) / a));
}

// Rows of RGB or RGBA in the layout the encoders want, alpha straight.
std::vector<uint8_t> encoderPixels(const Image& image, bool withAlpha) {
    const uint8_t* src = image.getData();
    size_t count = size_t(image.getWidth()) * size_t(image.getHeight());
    std::vector<uint8_t> out(count * (withAlpha ? 4 : 3));
    uint8_t* dst = out.data();
    for (size_t i = 0; i < count; ++i, src += 4) {
        if (withAlpha && image.isPremultiplied()) {
            *dst++ = unpremultiply(src[0], src[3]);
            *dst++ = unpremultiply(src[1], src[3]);
            *dst++ = unpremultiply(src[2], src[3]);
        } else {
            *dst++ = src[0];
            *dst++ = src[1];
            *dst++ = src[2];
        }
        if (withAlpha) *dst++ = src[3];
    }
    return out;
}

bool encodePng(const Image& image, bool withAlpha, std::vector<uint8_t>& out) {
    std::vector<uint8_t> pixels = encoderPixels(image, withAlpha);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.getWidth());
    png.height = png_uint_32(image.getHeight());
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Encoded once into room for the worst case, instead of once to learn the size and again to keep it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr)) return false;
    out.resize(size);
    return true;
}

// Nothing with a destructor may be created between setjmp and the end of this function. The rows go to
// libjpeg as they are, RGBA with the fourth byte skipped: alpha is dropped, and a premultiplied photo keeps
// its colours as composed over black.
bool encodeJpeg(const Image& image, unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(image.getWidth());
    info.image_height = JDIMENSION(image.getHeight());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = size_t(image.getWidth()) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.getData()) + size_t(info.next_scanline) * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool encodeJpeg(const Image& image, std::vector<uint8_t>& out) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeJpeg(image, &buffer, &size);
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    return ok;
}

std::string lowerExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace

Image* Image::create() {
    return createAutoreleased<Image>();
}

Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data && size >= 8 && std::memcmp(data, pngSignature, 8) == 0) return Format::Png;
    if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::Jpeg;
    return Format::Unknown;
}

namespace {

// The picture file's bytes, or nothing after one log line naming it.
std::optional<std::vector<uint8_t>> readPicture(const std::string& path) {
    auto bytes = FileUtils::getInstance().getFileData(FileUtils::getInstance().fullPathForFilename(path));
    if (!bytes) log("Image: cannot read picture \"%s\"", path.c_str());
    return bytes;
}

void logUndecodable(const std::string& path, const std::string& error) {
    log("Image: cannot decode picture \"%s\": %s", path.c_str(), error.c_str());
}

} // namespace

bool Image::initWithImageFile(const std::string& path) {
    auto bytes = readPicture(path);
    if (!bytes) return false;
    std::string error;
    if (!decodeInto(bytes->data(), bytes->size(), error)) {
        logUndecodable(path, error);
        return false;
    }
    return true;
}

bool Image::decodeFile(const std::string& path, const Destination& into, bool& hasAlpha) {
    auto bytes = readPicture(path);
    if (!bytes) return false;
    Decoded d;
    d.into = &into;
    if (!decode(bytes->data(), bytes->size(), d)) {
        logUndecodable(path, d.error);
        return false;
    }
    hasAlpha = d.hasAlpha;
    return true;
}

bool Image::readSize(const std::string& path, int& width, int& height) {
    auto bytes = FileUtils::getInstance().getFileData(FileUtils::getInstance().fullPathForFilename(path));
    if (!bytes) return false;
    int declaredWidth = 0, declaredHeight = 0;
    // The decoder asks for the pixels' place once the header is read and checked; refusing it stops there.
    const Destination measure = [&](int w, int h, std::string& why) -> uint8_t* {
        declaredWidth = w;
        declaredHeight = h;
        why = "measured";
        return nullptr;
    };
    Decoded d;
    d.into = &measure;
    decode(bytes->data(), bytes->size(), d);
    if (declaredWidth <= 0 || declaredHeight <= 0) return false;
    width = declaredWidth;
    height = declaredHeight;
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
    std::string error;
    if (!decodeInto(data, size, error)) {
        log("Image: cannot decode picture data (%zu bytes): %s", size, error.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageDataFitting(const uint8_t* data, size_t size, int maxWidth, int maxHeight,
                                     std::string& error) {
    if (maxWidth <= 0 || maxHeight <= 0) {
        error = "no room to fit the picture in";
        return false;
    }
    if (size == 0) {
        error = "empty";
        return false;
    }
    return decodeInto(data, size, error, maxWidth, maxHeight);
}

bool Image::decodeInto(const uint8_t* data, size_t size, std::string& error, int maxWidth, int maxHeight) {
    Decoded d;
    if (!decode(data, size, d, Fit{maxWidth, maxHeight})) {
        error = d.error;
        return false;
    }
    setPixels(d.width, d.height, d.hasAlpha, false, std::move(d.rgba), nullptr, nullptr);
    return true;
}

void Image::setPixels(int width, int height, bool hasAlpha, bool premultiplied, std::vector<uint8_t> data,
                      Ref* owner, const uint8_t* borrowed) {
    _width = width;
    _height = height;
    _hasAlpha = hasAlpha;
    _premultiplied = premultiplied;
    _data = std::move(data);
    _owner = owner;
    _borrowed = borrowed;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) {
        log("Image: raw data of %dx%d pixels rejected", width, height);
        return false;
    }
    setPixels(width, height, true, premultiplied, {rgba, rgba + size_t(width) * size_t(height) * 4}, nullptr,
              nullptr);
    return true;
}

bool Image::initWithPixelsOf(Ref* owner, const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!owner || !rgba || width <= 0 || height <= 0) {
        log("Image: pixels of %dx%d without an owner rejected", width, height);
        return false;
    }
    setPixels(width, height, true, premultiplied, {}, owner, rgba);
    return true;
}

bool Image::encode(const std::string& path, bool toRGB, std::vector<uint8_t>& encoded) const {
    if (getDataLen() == 0) {
        log("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    std::string ext = lowerExtension(path);
    bool ok = false;
    if (ext == "png") {
        ok = encodePng(*this, !toRGB, encoded);
    } else if (ext == "jpg" || ext == "jpeg") {
        ok = encodeJpeg(*this, encoded);
    } else {
        log("Image: cannot save \"%s\": unknown extension", path.c_str());
        return false;
    }
    if (!ok) log("Image: cannot encode \"%s\"", path.c_str());
    return ok;
}

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    std::vector<uint8_t> encoded;
    // writeFileAtomically logs its own failure line.
    return encode(path, toRGB, encoded) &&
           FileUtils::getInstance().writeFileAtomically(path, encoded.data(), encoded.size());
}

std::string Image::saveToNewFile(const std::function<std::string(int attempt)>& nameFor) const {
    std::vector<uint8_t> encoded;
    if (!encode(nameFor(0), true, encoded)) return "";
    return FileUtils::getInstance().writeNewFile(nameFor, encoded.data(), encoded.size());
}

} // namespace engine
