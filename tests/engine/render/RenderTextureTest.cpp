// Sprites and render textures through the scene graph: what a sprite draws with its colour, opacity and
// flips, render-texture read-back in row order, drawing a render texture, and its pause/resume copy.
#include "tests/support/LogCapture.h"
#include "tests/support/Pixels.h"

#include "engine/base/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <vector>

using namespace engine;
using render_test::pixelAt;
using render_test::solidTexture;
using render_test::str;

namespace {

// Draws small pictures through sprites, render textures and the renderer beneath them, then
// compares the resulting pixels with values worked out by hand. Frames and canvases start out
// transparent, and any drawing goes into a texture whose pixels are read back either directly or
// through an Image. World y runs upwards while pixel rows run downwards, so a pixel at world y
// lies in row height - 1 - y, and the expected rows follow from that. The canvas tests also check
// the renderer's record of where it has drawn, which decides how much of a canvas is composited.
const Color4B kClear{0, 0, 0, 0};

// The content size follows the texture rectangle, first 6×4 and then 2×3. Setting a new texture
// drops the earlier rectangle (1, 1, 2, 3) and selects the whole 5×5 picture. A null texture gives
// a null sprite and exactly one log line.
TEST(SpriteDraw, DefaultsFollowTheTexture) {
    auto tex = solidTexture(6, 4, {255, 0, 0, 255});
    RefPtr<Sprite> sprite = Sprite::createWithTexture(tex.get());
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
    sprite->setTextureRect(Rect(1, 1, 2, 3));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
    sprite->setTexture(solidTexture(5, 5, {0, 0, 0, 255}).get());
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 5, 5));
    LogCapture log;
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(SpriteDraw, ColourOpacityAndEmptySprites) {
    auto frame = solidTexture(8, 8, kClear);
    Renderer renderer(frame.get());
    // This sprite has a size but no texture, so visiting it must leave the frame untouched.
    RefPtr<Sprite> empty = Sprite::create();
    empty->setContentSize(Size(8, 8));
    empty->visit(renderer, AffineTransform::identity());

    RefPtr<Sprite> hidden = Sprite::createWithTexture(solidTexture(2, 2, {255, 255, 255, 255}).get());
    // Opacity 0 must draw nothing even though the texture itself is opaque white.
    hidden->setOpacity(0);
    hidden->setPosition(4, 4);
    hidden->visit(renderer, AffineTransform::identity());
    // One entry for each pixel of the 8×8 frame, compared with tolerance 0.
    std::vector<Color4B> nothing(64, kClear);
    render_test::expectPixels(*frame, nothing, 0, "empty_sprites");

    RefPtr<Sprite> tinted = Sprite::createWithTexture(solidTexture(2, 2, {200, 100, 50, 255}).get());
    tinted->setColor(Color3B::GRAY);
    tinted->setOpacity(128);
    tinted->setPosition(4, 4); // centre anchor: covers world 3..5
    tinted->visit(renderer, AffineTransform::identity());
    // Vertex colour rule: 200·(166/255)·(128/255) = 65.3, 100·… = 32.7, 50·… = 16.3, alpha 128.
    EXPECT_TRUE(render_test::near(pixelAt(*frame, 3, 3), {65, 33, 16, 128}, 1)) << str(pixelAt(*frame, 3, 3));
    // Column 2 lies just left of the sprite's columns 3 and 4, so tinting must not widen its
    // footprint.
    EXPECT_EQ(str(pixelAt(*frame, 2, 3)), str(kClear));
}

TEST(RenderTextureReadBack, RowsRunTopDownAndStayPremultiplied) {
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
    ASSERT_TRUE(rt);
    RefPtr<Sprite> bar = Sprite::createWithTexture(solidTexture(8, 2, {128, 0, 0, 128}).get());
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(0, 0); // the bottom of the target
    // The clear colour is given straight, in the range 0 to 1. Until end() the texture's renderer
    // is the current one, and that is how visit() without arguments finds its target.
    rt->beginWithClear(0, 0, 1, 0.5f);
    EXPECT_EQ(Renderer::current(), rt->getRenderer());
    bar->visit();
    rt->end();
    EXPECT_EQ(Renderer::current(), nullptr);

    RefPtr<Image> image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isPremultiplied());
    ASSERT_EQ(image->getWidth(), 8);
    ASSERT_EQ(image->getHeight(), 8);
    auto at = [&](int x, int row) {
        // The image is tightly packed: four bytes a pixel in the order r, g, b, a, and 8 pixels a
        // row. Row 0 is the top one.
        const uint8_t* p = image->getData() + (row * 8 + x) * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    const Color4B clearColour{0, 0, 128, 128};   // straight (0, 0, 1, 0.5) premultiplied
    const Color4B barOverClear{128, 0, 64, 192}; // 128 + 0, 0, 128·127/255, 128 + 128·127/255
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) {
            // The bar covers world y 0..2, which is rows 6 and 7 counted from the top. An image
            // stored bottom-up would show it in rows 0 and 1 instead.
            Color4B want = row >= 6 ? barOverClear : clearColour;
            EXPECT_TRUE(render_test::near(at(x, row), want, 1))
                << "(" << x << ", row " << row << ") " << str(at(x, row));
        }
}

// A photo handed to the encoder reads the canvas it was drawn in: the same bytes as a copy, no second buffer,
// and still there once the canvas itself is gone.
TEST(RenderTextureReadBack, AnImageInPlaceReadsTheCanvasAndOutlivesIt) {
    // Not autoreleased, so that dropping the last reference really ends the canvas.
    RefPtr<RenderTexture> rt = adopt(new RenderTexture());
    ASSERT_TRUE(rt->initWithSize(5, 3));
    rt->beginWithClear(0, 0, 1, 0.5f);
    rt->getRenderer()->fillRect(Rect(1, 0, 2, 2), AffineTransform::identity(), {200, 100, 0, 255});
    rt->end();
    // The separate copy has to be taken while the canvas exists, because it is the reference for
    // everything read after the canvas is gone.
    RefPtr<Image> copy = rt->newImage();
    RefPtr<Image> inPlace = rt->imageInPlace();
    ASSERT_TRUE(copy && inPlace);
    // Equal addresses prove that no pixels were copied. The cast makes the call go through a const
    // Texture2D.
    EXPECT_EQ(inPlace->getData(), static_cast<const Texture2D*>(rt->getTexture())->getPixels());
    EXPECT_TRUE(inPlace->isPremultiplied());
    // Drops the only reference the test holds to the canvas. From here on, the in-place image has
    // to keep the pixels alive itself.
    rt = nullptr;
    ASSERT_EQ(inPlace->getWidth(), 5);
    ASSERT_EQ(inPlace->getHeight(), 3);
    ASSERT_EQ(inPlace->getDataLen(), copy->getDataLen());
    EXPECT_EQ(std::vector<uint8_t>(inPlace->getData(), inPlace->getData() + inPlace->getDataLen()),
              std::vector<uint8_t>(copy->getData(), copy->getData() + copy->getDataLen()));
    std::vector<uint8_t> fromCopy, fromPlace;
    // Encoding both images shows that the encoder also gets the same input from the borrowed
    // pixels: equal pixels must give equal bytes.
    ASSERT_TRUE(copy->encode("photo.jpg", true, fromCopy));
    ASSERT_TRUE(inPlace->encode("photo.jpg", true, fromPlace));
    EXPECT_EQ(fromPlace, fromCopy);
}

#if defined(__linux__)
// How many of the pages of `bytes` bytes from `start` are resident.
size_t residentPages(const uint8_t* start, size_t bytes) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // mincore accepts only a page-aligned address, so the start is rounded down to its page.
    const uintptr_t from = reinterpret_cast<uintptr_t>(start) / page * page;
    // The end is rounded up, so partly covered pages count too. With 4096-byte pages, start 4100
    // and 8192 bytes, from is 4096 and (8196 + 4095) / 4096 gives 3 pages.
    const size_t pages = (reinterpret_cast<uintptr_t>(start) + bytes - from + page - 1) / page;
    std::vector<unsigned char> resident(pages);
    // When the query fails, all pages count as resident, so a check that memory was given back
    // fails rather than passing unnoticed.
    if (mincore(reinterpret_cast<void*>(from), pages * page, resident.data()) != 0) return pages;
    // Only the lowest bit of each byte says whether the page is resident; the other bits have no
    // defined meaning.
    return size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

// A canvas cleared this way reads as transparent, draws as before, and no longer holds the pages of the rows
// it was drawn on.
TEST(RenderTextureReadBack, ClearingGivesBackThePagesOfTheDrawnRowsAndTheCanvasDrawsOn) {
    const int width = 512, height = 512; // a megabyte: pages of its own
    RefPtr<RenderTexture> rt = RenderTexture::create(width, height);
    ASSERT_TRUE(rt);
    const Texture2D* texture = rt->getTexture();
    // The stride is the length of a row in bytes, so this spans the whole pixel buffer, including
    // any padding at the row ends.
    const size_t bytes = size_t(texture->getStride()) * height;
    rt->getRenderer()->fillRect(Rect(10, 100, 300, 300), AffineTransform::identity(), {0, 0, 255, 255});
    const size_t drawnPages = residentPages(texture->getPixels(), bytes);
    // With a stride of 2048 bytes the 300 drawn rows take 614400 bytes, or 150 pages of 4096. This
    // makes sure there is something to give back before the next step measures it.
    ASSERT_GE(drawnPages, 300 * size_t(texture->getStride()) / 4096) << "the drawn rows are resident";

    rt->clearGivingBackMemory();
    // The count has to come before the pixels are read, since the copy below touches every page
    // again. A few pages are allowed to remain.
    EXPECT_LT(residentPages(texture->getPixels(), bytes), 4u);
    const std::vector<uint8_t> cleared(texture->getPixels(), texture->getPixels() + bytes);
    EXPECT_TRUE(std::all_of(cleared.begin(), cleared.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(rt->getRenderer()->getDrawnBounds().isEmpty());

    rt->getRenderer()->fillRect(Rect(0, 0, 2, 2), AffineTransform::identity(), {255, 0, 0, 255});
    RefPtr<Image> image = rt->newImage();
    // The start of the last image row, which holds world (0, 0), the lower-left corner of the new
    // rectangle.
    const uint8_t* corner = image->getData() + (size_t(height - 1) * width) * 4;
    EXPECT_EQ(str(Color4B{corner[0], corner[1], corner[2], corner[3]}), str(Color4B{255, 0, 0, 255}));
    EXPECT_EQ(image->getData()[0 + 3], 0) << "the top-left pixel stays transparent";
}
#endif

TEST(RenderTextureReadBack, DrawnThroughItsSpriteLikeAChild) {
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 2);
    // Only the left half of the canvas is green; the right half stays transparent and must leave
    // the frame as it is.
    rt->getRenderer()->fillRect(Rect(0, 0, 2, 2), AffineTransform::identity(), {0, 255, 0, 255});
    auto frame = solidTexture(8, 8, kClear);
    Renderer renderer(frame.get());
    RefPtr<Node> parent = Node::create();
    parent->setPosition(1, 0);
    parent->addChild(rt.get());
    rt->setPosition(3, 2); // the sprite is centred on the render texture's position: world 2..6, 1..3
    parent->visit(renderer, AffineTransform::identity());
    std::vector<Color4B> expected(64, kClear);
    // The green half covers world x 2..4 and y 1..3, so it lands in columns 2 and 3 of rows 5 and
    // 6 in the 8-row frame.
    for (int row = 5; row < 7; ++row)
        for (int x = 2; x < 4; ++x) expected[size_t(row) * 8 + size_t(x)] = {0, 255, 0, 255};
    render_test::expectPixels(*frame, expected, 0, "render_texture_sprite");
    parent->removeAllChildren();
}

TEST(RenderTextureReadBack, PixelsSurviveAPause) {
    RefPtr<RenderTexture> rt = RenderTexture::create(3, 3);
    rt->clear(1, 0, 0, 1);
    // The pixels must be saved on this notification, before the clear below wipes them, and put
    // back on the foreground one.
    NotificationCenter::getInstance().postNotification("event_come_to_background");
    rt->clear(0, 0, 0, 0); // what a lost context would leave
    NotificationCenter::getInstance().postNotification("event_come_to_foreground");
    EXPECT_EQ(str(pixelAt(*rt->getTexture(), 2, 2)), str(Color4B{255, 0, 0, 255}));

    // Kept only as a key for looking up the observer; it is not dereferenced once the render
    // texture is gone.
    RenderTexture* raw = rt.get();
    EXPECT_TRUE(NotificationCenter::getInstance().isObserving(raw, "event_come_to_background"));
    rt.reset();
    // The object from create() is still held by the pool after reset(), so the pool has to be
    // drained before the destructor can remove both observers.
    AutoreleasePool::getInstance().drain();
    EXPECT_FALSE(NotificationCenter::getInstance().isObserving(raw, "event_come_to_background"));
    EXPECT_FALSE(NotificationCenter::getInstance().isObserving(raw, "event_come_to_foreground"));
}

// A canvas is composited only where something was drawn into it: what it shows must not change with that,
// whatever the sprite's flips.
TEST(RenderTextureCanvas, ShowsTheSameAsItsWholePicture) {
    RefPtr<RenderTexture> rt = RenderTexture::create(6, 4);
    ASSERT_TRUE(rt);
    EXPECT_TRUE(rt->getRenderer()->getDrawnBounds().isEmpty()) << "a new canvas";
    auto dot = render_test::makeTexture(2, 1, [](int x, int) {
        return Color4B{0, 0, uint8_t(100 + 100 * x), 255};
    });
    rt->getRenderer()->drawTexture(dot.get(), Rect(0, 0, 2, 1), Rect(1, 2, 2, 1), AffineTransform::identity(),
                                   {255, 255, 255, 255}, {});
    // The bounds count rows from the top: world y 2 in a canvas 4 high is row 4 - 1 - 2 = 1.
    EXPECT_EQ(rt->getRenderer()->getDrawnBounds(), (PixelRect{1, 1, 2, 1}));
    for (auto [flipX, flipY] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string("flips ") + (flipX ? "x" : "-") + (flipY ? "y" : "-"));
        // A flip has to move the composited part as well as mirror it: columns 1 and 2 of 6 show
        // at columns 3 and 4 when flipped in x.
        rt->getSprite()->setFlipX(flipX);
        rt->getSprite()->setFlipY(flipY);
        rt->setPosition(4, 3);
        auto part = solidTexture(8, 6, kClear), whole = solidTexture(8, 6, kClear);
        Renderer partRenderer(part.get()), wholeRenderer(whole.get());
        // Visiting the render texture may draw just the part inside its bounds, while visiting its
        // sprite directly with the same transform draws the whole picture. The second result is
        // the reference for the first.
        rt->visit(partRenderer, AffineTransform::identity());
        rt->getSprite()->visit(wholeRenderer, rt->nodeToParentTransform());
        std::vector<Color4B> expected;
        for (int row = 0; row < 6; ++row)
            for (int x = 0; x < 8; ++x) expected.push_back(pixelAt(*whole, x, row));
        render_test::expectPixels(*part, expected, 0, "canvas_part");
    }
    rt->clear(0, 0, 0, 0);
    EXPECT_TRUE(rt->getRenderer()->getDrawnBounds().isEmpty()) << "cleared to transparent";
    render_test::expectPixels(*rt->getTexture(), std::vector<Color4B>(24, kClear), 0, "canvas_cleared");
    // Erasing on a transparent canvas adds nothing visible, so it must not grow the bounds.
    rt->getRenderer()->drawTexture(dot.get(), Rect(0, 0, 2, 1), Rect(1, 2, 2, 1), AffineTransform::identity(),
                                   {255, 255, 255, 255}, BlendFunc::ERASE);
    EXPECT_TRUE(rt->getRenderer()->getDrawnBounds().isEmpty()) << "erasing nothing";
}

// Tinted stamps are tinted once and kept; a change of the picture must show in the next stamp.
TEST(RenderTextureCanvas, TintedStampsFollowTheirPicture) {
    auto brush = solidTexture(2, 2, {255, 255, 255, 255});
    auto canvas = solidTexture(4, 4, kClear);
    Renderer renderer(canvas.get());
    const Color4B magenta{255, 0, 255, 255};
    // Draws the brush with the same tint each time and returns a pixel inside the stamp, so two
    // calls differ only if the brush has changed.
    auto stamp = [&] {
        renderer.drawTexture(brush.get(), Rect(0, 0, 2, 2), Rect(1, 1, 2, 2), AffineTransform::identity(),
                             magenta, {});
        return pixelAt(*canvas, 1, 1);
    };
    EXPECT_EQ(str(stamp()), str({255, 0, 255, 255}));
    // Changes the pixels of the same texture object. Red times magenta is red, whereas a tinted
    // picture kept from the first stamp would still give magenta.
    render_test::fillTarget(*brush, {255, 0, 0, 255});
    EXPECT_EQ(str(stamp()), str({255, 0, 0, 255}));
    // A different tint on the same brush must not reuse the magenta result. Red times blue is
    // black, and at alpha 128 it leaves 255·127/255 = 127 of the red.
    renderer.drawTexture(brush.get(), Rect(0, 0, 2, 2), Rect(1, 1, 2, 2), AffineTransform::identity(),
                         {0, 0, 255, 128}, {});
    EXPECT_EQ(str(pixelAt(*canvas, 1, 1)), str({127, 0, 0, 255})) << "half opaque black over red";
}

} // namespace
