// Premultiplied RGBA8 pixels wrapped in a pixman image. R, G, B, A bytes in memory are a8b8g8r8 as a
// little-endian word (r8g8b8a8 on big-endian machines).
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"
#include "engine/render/Image.h"

#include <pixman.h>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr pixman_format_code_t kPixelFormat =
    std::endian::native == std::endian::little ? PIXMAN_a8b8g8r8 : PIXMAN_r8g8b8a8;

// The alpha byte (the fourth in memory) within a pixel word.
constexpr uint32_t kAlphaMask = std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;

// Atomic: pictures are also decoded into textures on the work queue's thread.
uint64_t nextVersion() {
    // The first number handed out is 1, so the 0 of a texture that was never initialised matches
    // no real version.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// round(c * a / 255) without a division.
uint8_t premultiply(uint8_t c, uint8_t a) {
    // For c = 200 and a = 128, t is 25728, t >> 8 is 100, and (25728 + 100) >> 8 gives 100. An
    // alpha of 255 returns c unchanged.
    unsigned t = unsigned(c) * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    // The pixman image only borrows the buffer, so it goes here, before the `_pixels` member frees
    // the memory.
    if (_image) pixman_image_unref(_image);
}

RefPtr<Texture2D> Texture2D::createFromPixels(int width, int height,
                                              const std::function<Color4B(int x, int y)>& pixel) {
    std::vector<uint8_t> rgba;
    // Negative sizes count as 0; converted to size_t as they are, they would ask for an enormous
    // buffer.
    rgba.reserve(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color4B c = pixel(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    Image image;
    auto texture = adopt(new Texture2D());
    if (!image.initWithRawData(rgba.data(), width, height, false) || !texture->initWithImage(&image))
        return {};
    return texture;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        log("Texture2D: no picture to make a texture from");
        return false;
    }
    if (!initWithSize(image->getWidth(), image->getHeight())) return false;
    copyPixels(*image);
    return true;
}

void Texture2D::copyPixels(const Image& image) const {
    // The buffer must already have the image's size, as initWithImage() ensures; rows are packed
    // without padding on both sides.
    std::memcpy(_pixels.get(), image.getData(), size_t(_width) * size_t(_height) * 4);
    finishDecoded(image.hasAlpha(), image.isPremultiplied());
}

namespace {

// Premultiplies decoded straight-alpha pixels where they are, unless the picture has no alpha; true when
// every texel is opaque. Touches nothing but the pixels, so the work queue may run it.
bool premultiplyDecoded(uint32_t* pixels, size_t count, bool hasAlpha, bool premultiplied) {
    // A picture without alpha (a JPEG) is opaque as decoded: nothing to premultiply or to look for.
    if (!hasAlpha) return true;
    uint8_t* p = reinterpret_cast<uint8_t*>(pixels);
    if (!premultiplied)
        for (size_t i = 0; i < count * 4; i += 4) {
            const uint8_t a = p[i + 3];
            p[i] = premultiply(p[i], a);
            p[i + 1] = premultiply(p[i + 1], a);
            p[i + 2] = premultiply(p[i + 2], a);
        }
    return std::all_of(pixels, pixels + count, [](uint32_t w) { return (w & kAlphaMask) == kAlphaMask; });
}

} // namespace

void Texture2D::finishDecoded(bool hasAlpha, bool premultiplied) const {
    _opaque = premultiplyDecoded(_pixels.get(), size_t(_width) * size_t(_height), hasAlpha, premultiplied);
}

bool Texture2D::initWithImageFile(const std::string& path) {
    bool hasAlpha = true;
    const bool decoded = Image::decodeFile(
        path,
        [this](int width, int height, std::string&) {
            // The size is known only once the decoder has it, so the buffer is made here, and a
            // null pointer refuses the picture.
            return initWithSize(width, height) ? reinterpret_cast<uint8_t*>(_pixels.get()) : nullptr;
        },
        hasAlpha);
    if (!decoded) {
        // A decode can fail after the buffer was made, so the half-filled pixels and the size are
        // dropped.
        clear();
        return false;
    }
    finishDecoded(hasAlpha, false);
    return true;
}

bool Texture2D::initWithImageFileLater(const std::string& path) {
    int width = 0, height = 0;
    if (!Image::readSize(path, width, height)) return false;
    clear();
    _width = width;
    _height = height;
    markChanged();
    setSourceFile(path);
    _measuredOnly = true;
    return true;
}

void Texture2D::loadAhead() const {
    if (_pixels || _width <= 0 || _source.empty() || _loadingAhead) return;
    _loadingAhead = true;
    // The worker fills a buffer of its own and hands it over; it touches neither this texture nor its count.
    struct Job {
        std::string source;
        int width, height;
        std::unique_ptr<uint32_t, FreeDeleter> pixels;
        bool opaque = false;
    };
    auto job = std::make_shared<Job>(Job{_source, _width, _height, nullptr});
    WorkQueue::getInstance().post(
        [job] {
            const size_t count = size_t(job->width) * size_t(job->height);
            job->pixels.reset(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
            if (!job->pixels) return;
            bool hasAlpha = true;
            const bool decoded = Image::decodeFile(
                job->source,
                [&job](int width, int height, std::string& why) -> uint8_t* {
                    if (width == job->width && height == job->height)
                        return reinterpret_cast<uint8_t*>(job->pixels.get());
                    why = "no longer " + std::to_string(job->width) + "x" + std::to_string(job->height) +
                          " pixels";
                    return nullptr;
                },
                hasAlpha);
            // The decoder has said why it failed; the picture shows as nothing, as a failed reload does.
            if (!decoded) std::memset(job->pixels.get(), 0, count * sizeof(uint32_t));
            job->opaque = decoded && premultiplyDecoded(job->pixels.get(), count, hasAlpha, false);
        },
        // The texture is held until its pixels arrive; they are all that changes in it.
        [self = RefPtr<Texture2D>(const_cast<Texture2D*>(this)), job] {
            self->takeLoadedAhead(std::move(job->pixels), job->opaque);
        });
}

void Texture2D::takeLoadedAhead(std::unique_ptr<uint32_t, FreeDeleter> pixels, bool opaque) const {
    _loadingAhead = false;
    // Read (and so decoded) meanwhile, or made another picture since.
    if (_pixels || !pixels || _version != _sourceVersion) return;
    _pixels = std::move(pixels);
    _image = pixman_image_create_bits(kPixelFormat, _width, _height, _pixels.get(), _width * 4);
    _opaque = opaque;
    _measuredOnly = false;
}

bool Texture2D::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Texture2D: cannot make a texture of %dx%d pixels", width, height);
        return false;
    }
    _source.clear();
    _width = width;
    _height = height;
    _opaque = false;
    _measuredOnly = false;
    markChanged();
    if (allocate(width, height)) return true;
    _width = _height = 0;
    return false;
}

// Whole pages are discarded whatever they hold, so the caller must be sure the rows are already
// transparent black. The version stays, because the texels read the same afterwards.
void Texture2D::giveBackTransparentRows(int first, int end) {
#if defined(__linux__)
    first = std::max(first, 0);
    end = std::min(end, _height);
    if (!_pixels || first >= end) return;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t bytes = reinterpret_cast<uintptr_t>(_pixels.get());
    // Only pages that lie wholly within the rows: the rest of a page may be another row's, or the
    // allocator's.
    const uintptr_t from = (bytes + uintptr_t(first) * uintptr_t(getStride()) + page - 1) / page * page;
    // The start is rounded up and the end down. With 4096-byte pages, pixels starting 100 bytes
    // into a page and a stride of 4000, rows [1, 4) span bytes 4100 to 16100, so only 8192 to
    // 12288 is given back.
    const uintptr_t to = (bytes + uintptr_t(end) * uintptr_t(getStride())) / page * page;
    // Private anonymous memory reads as zeros after this; a refusal only keeps the pages.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)first;
    (void)end;
#endif
}

bool Texture2D::allocate(int width, int height) const {
    // The old image points into the old buffer, so it is let go before the reset frees that
    // memory.
    if (_image) pixman_image_unref(_image);
    _image = nullptr;
    _pixels.reset(static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), sizeof(uint32_t))));
    if (!_pixels) {
        log("Texture2D: no memory for %dx%d pixels", width, height);
        return false;
    }
    _image = pixman_image_create_bits(kPixelFormat, width, height, _pixels.get(), width * 4);
    return _image != nullptr;
}

void Texture2D::setSourceFile(const std::string& path) {
    _source = path;
    // Call this after the pixels are decoded: initWithSize() clears the path and takes a new
    // version. Any later markChanged() makes the two versions differ, and unload() then refuses.
    _sourceVersion = _version;
}

size_t Texture2D::unload() {
    if (_source.empty() || _version != _sourceVersion || !_pixels) return 0;
    if (_image) pixman_image_unref(_image);
    _image = nullptr;
    _pixels.reset();
    // Width and height outlive the pixels: they give this sum, keep sprites' sizes right and tell
    // ensureLoaded() that there is something to reload.
    return size_t(getStride()) * size_t(_height);
}

void Texture2D::reload() const {
    if (!allocate(_width, _height)) return;
    _measuredOnly = false;
    bool hasAlpha = true;
    const bool decoded = Image::decodeFile(
        _source,
        [this](int width, int height, std::string& why) -> uint8_t* {
            if (width == _width && height == _height) return reinterpret_cast<uint8_t*>(_pixels.get());
            why = "no longer " + std::to_string(_width) + "x" + std::to_string(_height) + " pixels";
            return nullptr;
        },
        hasAlpha);
    if (decoded) {
        finishDecoded(hasAlpha, false);
        return;
    }
    // The decoder has said why; whatever a failed decode left shows as nothing.
    std::memset(_pixels.get(), 0, size_t(_width) * size_t(_height) * 4);
    _opaque = false;
}

void Texture2D::clear() {
    if (_image) pixman_image_unref(_image);
    _image = nullptr;
    _pixels.reset();
    _width = _height = 0;
    _opaque = false;
    _measuredOnly = false;
}

void Texture2D::setContentScale(float texelsPerUnit) {
    if (!(texelsPerUnit > 0) || !std::isfinite(texelsPerUnit)) {
        log("Texture2D: content scale %g refused; it stays %g", double(texelsPerUnit), double(_contentScale));
        return;
    }
    _contentScale = texelsPerUnit;
}

void Texture2D::markChanged() {
    _version = nextVersion();
}

const uint8_t* Texture2D::getPixels() const {
    ensureLoaded();
    return reinterpret_cast<const uint8_t*>(_pixels.get());
}

uint8_t* Texture2D::getPixels() {
    ensureLoaded();
    // The version changes when the pointer is handed out, not when it is written through. Code
    // that keeps the pointer and writes later must call markChanged() itself.
    markChanged();
    return reinterpret_cast<uint8_t*>(_pixels.get());
}

} // namespace engine
