/*
 * Draws a node tree on an offscreen canvas and makes pictures of the result. A photo is one pass
 * at the frame's pixel size, handed back as the canvas itself. A card takes two calls: drawCard()
 * draws at double size with some children hidden for the moment, then cardPng() averages the
 * pixels down and encodes them. The second step works on the image alone, without the scene or the
 * renderer, which is why it may run on another thread.
 */
#include "Classes/scene/LookPicture.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/ParticleSystem.h"

namespace {

// A canvas of width x height pixels with the content drawn on it through `transform`; null (logged) when
// none can be had.
engine::RenderTexture* drawn(engine::Node* content, int width, int height, const engine::AffineTransform& transform) {
    engine::RenderTexture* canvas =
        width > 0 && height > 0 ? engine::RenderTexture::create(width, height) : nullptr;
    if (!canvas) {
        engine::log("LookPicture: no canvas of %d x %d", width, height);
        return nullptr;
    }
    // A picture taken once: nothing to keep across the game going to the background.
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    center.removeObserver(canvas, "event_come_to_background");
    center.removeObserver(canvas, "event_come_to_foreground");
    canvas->begin();
    // With no current renderer the content is not visited, but begin and end still pair up and the
    // canvas is returned.
    if (engine::Renderer* renderer = engine::Renderer::current()) content->visit(*renderer, transform);
    canvas->end();
    return canvas;
}

// A quarter of the pixels, each the mean of a 2 x 2 block (premultiplied, so the mean is exact).
engine::RefPtr<engine::Image> halvedImage(const engine::Image& image) {
    // An odd last column or row is dropped: 301 pixels become 150. Drawings from drawCard() have
    // even sides, so they lose nothing.
    const int width = image.getWidth() / 2, height = image.getHeight() / 2;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    const uint8_t* in = image.getData();
    const size_t stride = size_t(image.getWidth()) * 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint8_t* p = in + size_t(2 * y) * stride + size_t(2 * x) * 4 + c;
                // The four samples are one channel of a pixel, its right neighbour and the two in
                // the next row. Adding 2 rounds to the nearest value: 10, 10, 11, 11 give 44 / 4 =
                // 11, and four times 255 still gives 255.
                pixels[(size_t(y) * width + x) * 4 + c] =
                    uint8_t((p[0] + p[4] + p[stride] + p[stride + 4] + 2) / 4);
            }
    auto halved = engine::adopt(new engine::Image());
    if (!halved->initWithRawData(pixels.data(), width, height, image.isPremultiplied())) return nullptr;
    return halved;
}

// The closed eyes and the star bursts among the content's children that show now.
std::vector<engine::Node*> hideForCard(engine::Node* content, engine::Node* closedEyes) {
    std::vector<engine::Node*> hidden;
    // Only direct children are looked at, and only visible ones are recorded, so that drawCard()
    // does not show a child that was hidden before.
    for (engine::Node* child : content->getChildren())
        if (child->isVisible() && (child == closedEyes || dynamic_cast<engine::ParticleSystem*>(child))) {
            child->setVisible(false);
            hidden.push_back(child);
        }
    return hidden;
}

} // namespace

engine::RenderTexture* LookPicture::photo(engine::Node* content) {
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    return drawn(content, static_cast<int>(frame.width), static_cast<int>(frame.height),
                 engine::AffineTransform::identity());
}

engine::RefPtr<engine::Image> LookPicture::drawCard(engine::Node* content, engine::Node* closedEyes,
                                                    const engine::Rect& box, const engine::Size& size) {
    const int width = int(size.width) * 2, height = int(size.height) * 2;
    // The width alone sets the scale, so `box` needs a width above zero and the proportions of
    // `size`. A card 150 wide gives a canvas of 300; with a box 600 wide the scale is 0.5, and a
    // box starting at x = 100 is shifted by -50 to the canvas edge.
    const float scale = float(width) / box.size.width;
    const std::vector<engine::Node*> hidden = hideForCard(content, closedEyes);
    engine::RenderTexture* canvas =
        drawn(content, width, height,
              engine::AffineTransform{scale, 0, 0, scale, -scale * box.origin.x, -scale * box.origin.y});
    // Shown again before the canvas is tested, so a failed drawing does not leave the scene
    // without them.
    for (engine::Node* child : hidden) child->setVisible(true);
    if (!canvas) return nullptr;
    engine::RefPtr<engine::Image> drawing = canvas->newImage();
    if (!drawing) engine::log("LookPicture: the drawing of the card could not be read");
    return drawing;
}

std::vector<uint8_t> LookPicture::cardPng(const engine::Image* drawn) {
    std::vector<uint8_t> png;
    if (!drawn) return png;
    engine::RefPtr<engine::Image> halved = halvedImage(*drawn);
    if (!halved || !halved->encode("look.png", false, png)) {
        engine::log("LookPicture: the card of the look could not be made");
        // A failed encode may have left bytes behind; callers know failure by an empty result.
        png.clear();
    }
    return png;
}
