// Pictures in and out: PNG and JPEG round trips, format by content, premultiplication at load, bad pictures
// and failed saves (nothing partial is left behind), and the texture cache's decode-once rule.
#include "tests/support/DamagedFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pixels.h"

#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

using namespace engine;
namespace fs = std::filesystem;
using render_test::str;

namespace {

// Sends small generated pictures through saving, loading, the texture cache and box fitting, and
// compares the pixels, sizes and log lines that come out. Most tests fill an Image from raw
// pixels, save it into the test's own folder and read the file back through a second Image or the
// cache. The folder name holds the process id and the test name, so test processes running side by
// side do not share files. The write fault hook and the texture cache belong to the whole process,
// so the destructor resets both before it removes the folder.
class ImageFiles : public ::testing::Test {
protected:
    ImageFiles() {
        dir = fs::temp_directory_path() / ("render_image_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, because listing() has
        // to see this test's files alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ImageFiles() override {
        FileUtils::setWriteFaultHook(nullptr);
        // Some tests expect an exact cache count, which holds only if each one starts with an
        // empty cache.
        TextureCache::getInstance().removeAllTextures();
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> readBytes(const std::string& name) const {
        // The file must exist, since the result is dereferenced at once.
        return *FileUtils::getInstance().getFileData(path(name));
    }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        // The iterator gives names in no fixed order, so a comparison with a list of more than one
        // name would need sorting first.
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir;
};

// Straight-alpha test card: gradients in every channel, alpha stepping through 0..255.
std::vector<uint8_t> card(int w, int h) {
    std::vector<uint8_t> rgba;
    // Both sides must be at least 2, because the gradients divide by w - 1 and h - 1. Blue stays
    // in range at the sizes used here: the far corner of the 32 x 24 card gives (31 + 23) * 4 =
    // 216. Alpha does wrap there: 31 * 7 + 23 * 13 = 516, which becomes 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)),
                                     uint8_t((x + y) * 4), uint8_t((x * 7 + y * 13) % 256)});
    return rgba;
}

TEST_F(ImageFiles, PngKeepsStraightAlphaExactly) {
    std::vector<uint8_t> rgba = card(13, 9);
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 13, 9, false));
    // The false keeps the alpha channel; the next test leaves this argument out and gets an opaque
    // picture.
    ASSERT_TRUE(image.saveToFile(path("card.png"), false));

    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path("card.png")));
    EXPECT_EQ(loaded.getWidth(), 13);
    EXPECT_EQ(loaded.getHeight(), 9);
    EXPECT_TRUE(loaded.hasAlpha());
    EXPECT_FALSE(loaded.isPremultiplied());
    // PNG is lossless, so every byte must match. Premultiplying and dividing again on the way
    // would show up here as rounding in the faint pixels.
    EXPECT_EQ(std::vector<uint8_t>(loaded.getData(), loaded.getData() + loaded.getDataLen()), rgba);
}

TEST_F(ImageFiles, PngWithoutAlphaIsOpaque) {
    std::vector<uint8_t> rgba = card(5, 4);
    Image image;
    image.initWithRawData(rgba.data(), 5, 4, false);
    ASSERT_TRUE(image.saveToFile(path("rgb.png")));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path("rgb.png")));
    EXPECT_FALSE(loaded.hasAlpha());
    // Dropping alpha must not darken or blend the colour: the pixel at (4, 0) has alpha 28 and
    // still keeps its red of 255.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(loaded.getData()[i], rgba[i]);
        EXPECT_EQ(loaded.getData()[i + 2], rgba[i + 2]);
        EXPECT_EQ(loaded.getData()[i + 3], 255);
    }
}

TEST_F(ImageFiles, PremultipliedPixelsAreSavedStraight) {
    // Saving has to divide the colour by alpha: 64 * 255 / 128 = 127.5, hence the tolerance of one
    // level below. The opaque pixel must come through unchanged, and the last one has alpha 0, by
    // which nothing can be divided.
    const uint8_t premultiplied[] = {64, 32, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0};
    Image image;
    image.initWithRawData(premultiplied, 3, 1, true);
    ASSERT_TRUE(image.saveToFile(path("p.png"), false));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path("p.png")));
    const uint8_t* p = loaded.getData();
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[1], 64, 1);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(std::vector<uint8_t>(p + 4, p + 8), std::vector<uint8_t>({10, 20, 30, 255}));
}

TEST_F(ImageFiles, JpegRoundTripWithinTolerance) {
    const int w = 32, h = 24;
    std::vector<uint8_t> rgba = card(w, h);
    Image image;
    image.initWithRawData(rgba.data(), w, h, false);
    // The upper-case extension must still select JPEG, which detectFormat then confirms from the
    // bytes themselves.
    ASSERT_TRUE(image.saveToFile(path("card.JPG")));
    std::vector<uint8_t> bytes = readBytes("card.JPG");
    EXPECT_EQ(Image::detectFormat(bytes.data(), bytes.size()), Image::Format::Jpeg);

    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path("card.JPG")));
    ASSERT_EQ(loaded.getWidth(), w);
    ASSERT_EQ(loaded.getHeight(), h);
    EXPECT_FALSE(loaded.hasAlpha());
    // Quality 90 on smooth gradients: every channel within 12 levels, alpha dropped to opaque.
    int worst = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(loaded.getData()[i + c] - rgba[i + c]));
        EXPECT_EQ(loaded.getData()[i + 3], 255);
    }
    EXPECT_LE(worst, 12);
}

TEST_F(ImageFiles, FormatComesFromContentNotName) {
    std::vector<uint8_t> rgba = card(4, 4);
    Image image;
    image.initWithRawData(rgba.data(), 4, 4, false);
    ASSERT_TRUE(image.saveToFile(path("real.png"), false));
    // These are PNG bytes under a JPEG name, and the exact comparison below holds only if they are
    // decoded as PNG.
    writeBytes("misnamed.jpg", readBytes("real.png"));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path("misnamed.jpg")));
    EXPECT_EQ(std::vector<uint8_t>(loaded.getData(), loaded.getData() + loaded.getDataLen()), rgba);
}

TEST_F(ImageFiles, TexturesArePremultipliedAtLoadAndDecodedOnce) {
    const uint8_t straight[] = {200, 100, 50, 128, 255, 255, 255, 0};
    Image image;
    image.initWithRawData(straight, 2, 1, false);
    ASSERT_TRUE(image.saveToFile(path("t.png"), false));

    // With the folder on the search path, the bare name t.png leads to the same full path and so
    // to the same cache entry.
    FileUtils::getInstance().addSearchPath(dir.string());
    Texture2D* first = TextureCache::getInstance().addImage(path("t.png"));
    ASSERT_NE(first, nullptr);
    // Colour is multiplied by alpha: 200 * 128 / 255 is about 100.4 and is stored as 100. The
    // white pixel with alpha 0 becomes all zeros.
    EXPECT_EQ(str(render_test::pixelAt(*first, 0, 0)), str(Color4B{100, 50, 25, 128}));
    EXPECT_EQ(str(render_test::pixelAt(*first, 1, 0)), str(Color4B{0, 0, 0, 0}));
    EXPECT_EQ(TextureCache::getInstance().textureForKey("t.png"), first) << "relative name, same full path";
    // With the file gone a second decode could not succeed, so the same pointer has to come from
    // the cache.
    fs::remove(path("t.png"));
    EXPECT_EQ(TextureCache::getInstance().addImage(path("t.png")), first) << "decoded again";
}

// Pictures prefetched on the work queue's thread are decoded there once: addImage waits for them instead of
// reading the file again, and a picture that cannot be decoded is logged once.
TEST_F(ImageFiles, PrefetchedPicturesAreDecodedOnceOnTheWorkQueue) {
    WorkQueue& queue = WorkQueue::getInstance();
    // The queue is shared by the whole process, so its mode is remembered here and put back at the
    // end.
    const bool wasInline = queue.isInline();
    queue.setInline(false);
    Image image;
    image.initWithRawData(card(8, 8).data(), 8, 8, false);
    ASSERT_TRUE(image.saveToFile(path("ready.png"), false));
    ASSERT_TRUE(image.saveToFile(path("asked.png"), false));
    // Half of the eight-byte PNG signature: the name and the start look right, but there is
    // nothing to decode.
    writeBytes("broken.png", {0x89, 'P', 'N', 'G'});
    // Made from the image without the cache, as the reference for the texels of both prefetched
    // textures.
    Texture2D direct;
    ASSERT_TRUE(direct.initWithImage(&image));
    // Capturing starts before the prefetch, so a line written while the work runs counts together
    // with those from addImage. A failure reported in both places would give two.
    LogCapture log;
    TextureCache& cache = TextureCache::getInstance();
    cache.prefetch({path("ready.png"), path("asked.png"), path("broken.png")});

    // Asked for before the work is delivered: addImage waits for it.
    Texture2D* asked = cache.addImage(path("asked.png"));
    ASSERT_NE(asked, nullptr);
    // This relies on ready.png, which is listed ahead of asked.png, having been read by the time
    // addImage returned for asked.png.
    fs::remove(path("ready.png"));
    Texture2D* ready = cache.addImage(path("ready.png"));
    ASSERT_NE(ready, nullptr) << "taken from the prefetch, not read again";
    for (Texture2D* t : {asked, ready})
        EXPECT_EQ(0, std::memcmp(t->getPixels(), direct.getPixels(), 8 * 8 * 4)) << "the same texels";
    EXPECT_EQ(cache.addImage(path("broken.png")), nullptr);
    EXPECT_EQ(log.lines().size(), 1u) << "one line for the broken picture";
    queue.setInline(wasInline);
}

// After a scene change the cache lets go of what no node holds, but for the latest asked for within the
// budget; a JPEG is opaque as decoded.
TEST_F(ImageFiles, UnusedTexturesAreReleasedButTheLatestWithinTheBudget) {
    std::vector<uint8_t> rgba = card(8, 8);
    Image image;
    image.initWithRawData(rgba.data(), 8, 8, false);
    for (const char* name : {"a.png", "b.png", "held.png"}) ASSERT_TRUE(image.saveToFile(path(name), false));
    ASSERT_TRUE(image.saveToFile(path("photo.jpg")));
    TextureCache& cache = TextureCache::getInstance();
    // The RefPtr stands in for a node that uses the texture. The other pictures are held by
    // nothing in this test.
    RefPtr<Texture2D> held = cache.addImage(path("held.png"));
    // A raw pointer does not keep the texture alive, so it is examined before anything is removed.
    Texture2D* jpeg = cache.addImage(path("photo.jpg"));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_TRUE(jpeg->isOpaque());
    // b.png is asked for before a.png, so the order of requests, not of names, makes a.png the
    // latest.
    cache.addImage(path("b.png"));
    cache.addImage(path("a.png"));
    ASSERT_EQ(cache.count(), 4u);
    const size_t onePicture = 8 * 8 * 4;
    // The budget is 256 bytes, one 8 x 8 picture at four bytes a pixel. It goes to a.png, so b.png
    // and photo.jpg are dropped. The held texture must not be charged to it, or a.png would not
    // fit.
    cache.removeUnusedTextures(onePicture);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_NE(cache.textureForKey(path("held.png")), nullptr) << "held by a node";
    EXPECT_NE(cache.textureForKey(path("a.png")), nullptr) << "the latest asked for";
    // With no budget left, being held is the one reason to stay.
    cache.removeUnusedTextures(0);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.textureForKey(path("held.png")), held.get());
}

struct BadPicture {
    const char* name;
    std::vector<uint8_t> bytes; // empty: the file does not exist
};

TEST_F(ImageFiles, BadPicturesGiveNoTextureAndOneLogLineNamingTheFile) {
    std::vector<uint8_t> rgba = card(8, 8);
    Image image;
    image.initWithRawData(rgba.data(), 8, 8, false);
    image.saveToFile(path("good.png"), false);
    image.saveToFile(path("good.jpg"));
    std::vector<uint8_t> png = readBytes("good.png"), jpg = readBytes("good.jpg");

    // The cut files keep their signatures, so they are recognised and fail later than the garbage
    // does. A PNG's signature and header chunk take 33 bytes, so 40 bytes end inside the next
    // chunk; 30 bytes of a JPEG end before its quantization tables are complete.
    const BadPicture cases[] = {
        {"missing.png", {}},
        {"garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + 40)},
        {"truncated.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 30)},
    };
    for (const BadPicture& c : cases) {
        if (!c.bytes.empty()) writeBytes(c.name, c.bytes);
        LogCapture log;
        EXPECT_EQ(TextureCache::getInstance().addImage(path(c.name)), nullptr) << c.name;
        // An earlier failure must not silence this attempt: the sprite asks for the same path and
        // has to log a line of its own.
        EXPECT_EQ(Sprite::create(path(c.name)), nullptr) << c.name;
        ASSERT_EQ(log.lines().size(), 2u) << c.name << ": one line per attempt";
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
    }
    // A failed load must not leave an entry behind under its path.
    EXPECT_EQ(TextureCache::getInstance().count(), 0u);
}

TEST_F(ImageFiles, DamagedPicturesAreRefusedWithOneLineSayingWhy) {
    for (const damaged::DamagedFile& c : damaged::pictures()) {
        LogCapture log;
        Image image;
        EXPECT_FALSE(
            image.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()))
            << c.name;
        // A decoder can fail after it has produced some rows, so a length of zero shows that no
        // half-filled picture is kept.
        EXPECT_EQ(image.getDataLen(), 0u) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(c.logWord), std::string::npos) << c.name << ": " << log.lines()[0];
    }
}

TEST_F(ImageFiles, TheLargestUsablePictureStillLoads) {
    // Each side is taken to 4096 on its own, with the other at 1 to keep the buffer at 16384
    // bytes. A later test has the ordinary loader refuse a width of 4200, so the two together
    // bracket the limit.
    for (auto [w, h] : {std::pair{4096, 1}, std::pair{1, 4096}}) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
        Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h, false));
        ASSERT_TRUE(image.saveToFile(path("edge.png"), false));
        Image again;
        EXPECT_TRUE(again.initWithImageFile(path("edge.png"))) << w << " x " << h;
        EXPECT_EQ(again.getWidth(), w);
        EXPECT_EQ(again.getHeight(), h);
    }
}

TEST_F(ImageFiles, FailedSaveLeavesNoPartialFile) {
    std::vector<uint8_t> rgba = card(16, 16);
    Image image;
    image.initWithRawData(rgba.data(), 16, 16, false);
    ASSERT_TRUE(image.saveToFile(path("kept.png"), false));
    std::vector<uint8_t> before = readBytes("kept.png");

    // kept.png already exists and must survive a failed overwrite; the two new names must not
    // appear at all.
    for (const char* name : {"kept.png", "new.png", "new.jpg"}) {
        // Offsets from 100 on report a fault, so the save breaks down after it has begun and there
        // is something partial to clean up. The encoded picture must be longer than that for the
        // fault to strike.
        FileUtils::setWriteFaultHook([](size_t offset) { return offset >= 100; });
        LogCapture log;
        EXPECT_FALSE(image.saveToFile(path(name), false)) << name;
        // The hook is cleared before the checks, so that it cannot affect later file work.
        FileUtils::setWriteFaultHook(nullptr);
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(listing(), std::vector<std::string>{"kept.png"})
            << name << ": a temporary or partial file remains";
    }
    // The listing alone would not show a kept.png that had been cut short or replaced.
    EXPECT_EQ(readBytes("kept.png"), before);

    LogCapture log;
    // These two fail without the hook: one has an extension that cannot be saved, the other a
    // folder that does not exist and is not created.
    EXPECT_FALSE(image.saveToFile(path("picture.bmp")));
    EXPECT_FALSE(image.saveToFile(path("no_such_folder/x.png")));
    EXPECT_EQ(log.lines().size(), 2u);
}

// Fitting a picture into a box: the exact area average on known cases (alpha-weighted colour), never an
// enlargement, and what the box does to a 9:16 photo.
TEST_F(ImageFiles, FittingShrinksByTheAreaAverageAndNeverEnlarges) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> rgba;
        int boxWidth, boxHeight;
        int fittedWidth, fittedHeight;
        std::vector<uint8_t> fitted; // empty: not checked pixel by pixel
    };
    const uint8_t B[] = {0, 0, 0, 255}, W[] = {255, 255, 255, 255}, R[] = {255, 0, 0, 255},
                  T[] = {0, 0, 0, 0};
    // Each pointer must lead to four bytes, one RGBA pixel, which are appended in order.
    auto row = [](std::initializer_list<const uint8_t*> pixels) {
        std::vector<uint8_t> out;
        for (const uint8_t* p : pixels) out.insert(out.end(), p, p + 4);
        return out;
    };
    std::vector<uint8_t> halves = row({B, B, W, W});
    const std::vector<uint8_t> twoRows = [&] {
        auto r = halves;
        // The second row is inserted from `halves` and not from `r`, because a vector must not
        // insert a range of its own elements.
        r.insert(r.end(), halves.begin(), halves.end());
        return r;
    }();
    // The tighter side of the box sets the scale. In the first case the width halves, so 4 x 2
    // becomes 2 x 1 although the box is two high. In the last, the height allows 284 / 1280, which
    // makes the width 720 * 284 / 1280 = 159.75, and this has to come out as 160, not 159.
    const Case cases[] = {
        {"halves, 4 x 2 to 2 x 1", 4, 2, twoRows, 2, 2, 2, 1, row({B, W})},
        // 3 to 2: each output pixel covers one and a half input pixels, (0 + 255 / 2) / 1.5 = 85.
        {"thirds", 3, 1, row({B, W, B}), 2, 1, 2, 1, {85, 85, 85, 255, 85, 85, 85, 255}},
        // Transparency lends no colour: red stays red at half the alpha (127.5, rounded up).
        {"red beside clear", 2, 1, row({R, T}), 1, 1, 1, 1, {255, 0, 0, 128}},
        {"never enlarged", 2, 1, row({R, W}), 100, 100, 2, 1, row({R, W})},
        {"9:16 photo in the album's box",
         720,
         1280,
         std::vector<uint8_t>(720 * 1280 * 4, 255),
         160,
         284,
         160,
         284,
         {}},
    };
    for (const Case& c : cases) {
        Image source;
        ASSERT_TRUE(source.initWithRawData(c.rgba.data(), c.width, c.height, false)) << c.what;
        // Fitting takes an encoded file, so the pixels pass through a PNG with its alpha kept;
        // being lossless, it hands the averages exact input.
        ASSERT_TRUE(source.saveToFile(path("source.png"), false)) << c.what;
        const std::vector<uint8_t> png = readBytes("source.png");
        Image fitted;
        std::string error;
        ASSERT_TRUE(fitted.initWithImageDataFitting(png.data(), png.size(), c.boxWidth, c.boxHeight, error))
            << c.what << ": " << error;
        EXPECT_EQ(fitted.getWidth(), c.fittedWidth) << c.what;
        EXPECT_EQ(fitted.getHeight(), c.fittedHeight) << c.what;
        if (!c.fitted.empty()) {
            EXPECT_EQ(std::vector<uint8_t>(fitted.getData(), fitted.getData() + fitted.getDataLen()),
                      c.fitted)
                << c.what;
        }
    }
}

namespace {

// A JPEG in the ink colour spaces, as a print shop's program writes them: libjpeg with an Adobe marker and
// the inks stored inverted (255 for none). Every pixel has `inks` (cyan, magenta, yellow, black; 0 none).
std::vector<uint8_t> inkJpeg(J_COLOR_SPACE space, int width, int height, std::array<uint8_t, 4> inks) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        for (uint8_t ink : inks) row.push_back(uint8_t(255 - ink));
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

} // namespace

// Pictures a parent may drop into the album folder: whatever libjpeg and libpng can read shows, in its own
// colours, fitted in its box with room around it, however odd its shape.
TEST_F(ImageFiles, OddPicturesDecodeInTheirColoursAndShape) {
    std::vector<uint8_t> wideRgba;
    for (int i = 0; i < 16000 * 20; ++i) wideRgba.insert(wideRgba.end(), {230, 90, 40, 255});
    Image wide;
    ASSERT_TRUE(wide.initWithRawData(wideRgba.data(), 16000, 20, false));
    ASSERT_TRUE(wide.saveToFile(path("wide.jpg")));
    ASSERT_TRUE(wide.saveToFile(path("wide.png")));
    const uint8_t one[] = {20, 200, 120, 255};
    Image dot;
    ASSERT_TRUE(dot.initWithRawData(one, 1, 1, false));
    ASSERT_TRUE(dot.saveToFile(path("dot.jpg")));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int width, height; // fitted into 160 x 284
        Color4B colour;
    };
    // Cyan and yellow inks make green; half black halves it.
    const Case cases[] = {
        {"CMYK", inkJpeg(JCS_CMYK, 320, 240, {255, 0, 255, 0}), 160, 120, {0, 255, 0, 255}},
        {"YCCK", inkJpeg(JCS_YCCK, 320, 240, {255, 0, 255, 128}), 160, 120, {0, 127, 0, 255}},
        {"a 16000 x 20 JPEG", readBytes("wide.jpg"), 160, 1, {230, 90, 40, 255}},
        {"a 16000 x 20 PNG", readBytes("wide.png"), 160, 1, {230, 90, 40, 255}},
        {"a 1 x 1 JPEG, never enlarged here", readBytes("dot.jpg"), 1, 1, {20, 200, 120, 255}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(image.initWithImageDataFitting(c.bytes.data(), c.bytes.size(), 160, 284, error)) << error;
        ASSERT_EQ(image.getWidth(), c.width);
        ASSERT_EQ(image.getHeight(), c.height);
        const uint8_t* middle = image.getData() + (size_t(c.height / 2) * size_t(c.width) + size_t(c.width / 2)) * 4;
        EXPECT_NEAR(middle[0], c.colour.r, 6);
        EXPECT_NEAR(middle[1], c.colour.g, 6);
        EXPECT_NEAR(middle[2], c.colour.b, 6);
        EXPECT_EQ(middle[3], 255);
    }
    EXPECT_TRUE(log.lines().empty());
    Image plain;
    EXPECT_TRUE(plain.initWithImageData(cases[0].bytes.data(), cases[0].bytes.size()))
        << "CMYK pictures load as textures too";
}

TEST_F(ImageFiles, FittingDecodesLargeJpegsScaledAndRefusesWhatItCannotUse) {
    // Wider than a picture may be for the game's textures, but fine to fit into a box.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4200 * 64; ++i) rgba.insert(rgba.end(), {40, 160, 220, 255});
    Image wide;
    ASSERT_TRUE(wide.initWithRawData(rgba.data(), 4200, 64, false));
    ASSERT_TRUE(wide.saveToFile(path("wide.jpg")));
    const std::vector<uint8_t> jpeg = readBytes("wide.jpg");
    {
        LogCapture log;
        EXPECT_FALSE(Image().initWithImageData(jpeg.data(), jpeg.size()));
    }
    Image fitted;
    std::string error;
    ASSERT_TRUE(fitted.initWithImageDataFitting(jpeg.data(), jpeg.size(), 420, 420, error)) << error;
    EXPECT_EQ(fitted.getWidth(), 420);
    EXPECT_EQ(fitted.getHeight(), 6);
    const uint8_t* middle = fitted.getData() + (3 * 420 + 210) * 4;
    EXPECT_NEAR(middle[0], 40, 3);
    EXPECT_NEAR(middle[1], 160, 3);
    EXPECT_NEAR(middle[2], 220, 3);

    struct Bad {
        std::string what, bytes, word;
    };
    std::vector<Bad> bad = {{"empty", "", "empty"},
                            {"past the limit", damaged::jpegDeclaring(8193, 8193), "at most 67108864 pixels"}};
    for (const damaged::DamagedFile& d : damaged::pictures())
        if (!d.bytes.empty()) bad.push_back({d.name, d.bytes, ""});
    LogCapture log;
    for (const Bad& b : bad) {
        Image refused;
        std::string why;
        EXPECT_FALSE(refused.initWithImageDataFitting(reinterpret_cast<const uint8_t*>(b.bytes.data()),
                                                      b.bytes.size(), 160, 284, why))
            << b.what;
        EXPECT_EQ(refused.getDataLen(), 0u) << b.what;
        EXPECT_FALSE(why.empty()) << b.what;
        EXPECT_NE(why.find(b.word), std::string::npos) << b.what << ": " << why;
    }
    EXPECT_TRUE(log.lines().empty()) << "the caller names the file in its own line";
}

} // namespace
