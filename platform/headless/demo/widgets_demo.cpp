// Composes one frame of the widgets and writes it as a PNG: a menu with one item pressed, a confirm dialog
// (dimmed screen, nine-slice panel, wrapped message, two buttons), a strip clipped to a window and a
// particle burst. Every picture is drawn with draw nodes into render textures first.
// Usage: widgets_demo OUT.png
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Scale9Sprite.h"
#include "platform/headless/HeadlessApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Registered in main() before the first label is made, because the dialog's message mixes Latin
// and Chinese characters.
const char* const kFallbackFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Channels run from 0 to 255 but alpha from 0 to 1: rgb(255, 120, 120) gives about (1, 0.47, 0.47,
// 1). Nothing is clamped, so callers keep each channel within its range.
Color4F rgb(int r, int g, int b, float a = 1) {
    return Color4F{r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// A rounded rectangle from (x0, y0) to (x1, y1) with corner radius r.
void roundedRect(DrawNode* d, float x0, float y0, float x1, float y1, float r, const Color4F& c) {
    // Two crossing bars leave only the corners open, and four discs fill those. For 120 × 70 with
    // r = 22 the first bar covers x 22 to 98 at full height, the second y 22 to 48 at full width.
    // The radius must not exceed half the shorter side, or the bars turn inside out. The parts
    // overlap, so pass an opaque colour; a translucent one could show the seams.
    d->drawPolygon({{x0 + r, y0}, {x1 - r, y0}, {x1 - r, y1}, {x0 + r, y1}}, c, 0, c);
    d->drawPolygon({{x0, y0 + r}, {x1, y0 + r}, {x1, y1 - r}, {x0, y1 - r}}, c, 0, c);
    for (Vec2 corner :
         {Vec2(x0 + r, y0 + r), Vec2(x1 - r, y0 + r), Vec2(x1 - r, y1 - r), Vec2(x0 + r, y1 - r)})
        d->drawDot(corner, r, c);
}

// Draws `art` into a new render texture of w × h and returns its texture.
Texture2D* paint(int w, int h, Node* art) {
    // The art is visited by hand between begin() and end(), so it is drawn into the canvas and
    // never has to join a scene.
    RenderTexture* canvas = RenderTexture::create(w, h);
    canvas->begin();
    art->visit();
    canvas->end();
    // The RefPtr takes its own reference, so the picture does not depend on the canvas staying
    // alive. Callers get a plain pointer they do not own and pass it straight on to a sprite.
    return autoreleased(RefPtr<Texture2D>(canvas->getTexture()));
}

// Later shapes cover earlier ones: the full-size rim goes first, then the face inset by 5 pixels,
// then the dot at the centre (60, 35).
Texture2D* buttonPicture(const Color4F& face, const Color4F& rim) {
    DrawNode* art = DrawNode::create();
    roundedRect(art, 0, 0, 120, 70, 22, rim);
    roundedRect(art, 5, 5, 115, 65, 18, face);
    art->drawDot(Vec2(60, 35), 14, rgb(255, 255, 255, 0.9f));
    return paint(120, 70, art);
}

// The dialog frame: 150 × 150 with 50-pixel caps, a dark rim and a light face.
Texture2D* dialogFrame() {
    // The corner arcs end at most 42 pixels from the edge (16 + 26 for the innermost), inside the
    // 50-pixel caps, so stretching the panel keeps the corners round. A larger radius needs larger
    // caps in addDialog() too.
    DrawNode* art = DrawNode::create();
    roundedRect(art, 0, 0, 150, 150, 40, rgb(120, 60, 150));
    roundedRect(art, 8, 8, 142, 142, 33, rgb(250, 150, 190));
    roundedRect(art, 16, 16, 134, 134, 26, rgb(255, 205, 225));
    return paint(150, 150, art);
}

void addMenu(Scene* scene) {
    Menu* menu = Menu::create();
    const Color4F faces[] = {rgb(255, 120, 120), rgb(120, 200, 255), rgb(140, 220, 120)};
    for (const Color4F& face : faces) {
        Sprite* normal = Sprite::createWithTexture(buttonPicture(face, rgb(90, 60, 120)));
        Sprite* pressed = Sprite::createWithTexture(buttonPicture(face, rgb(90, 60, 120)));
        // The pressed look is the same picture tinted to 166 / 255, about 65% of its brightness.
        pressed->setColor(Color3B{166, 166, 166});
        menu->addChild(MenuItemImage::create(normal, pressed));
    }
    // Comes after the loop, since it lays out the items the menu already holds.
    menu->alignItemsHorizontallyWithPadding(30);
    menu->setPosition(320, 880);
    scene->addChild(menu, 5);
    // Puts the middle item into its pressed state without a touch. The unchecked cast holds
    // because the loop above adds nothing but menu items, and index 1 needs at least two of them.
    static_cast<MenuItem*>(menu->getChildren()[1])->selected();
}

// The z orders stack the dialog: dimming at 10 covers the menu and the strip at 5 and 6, the panel
// lies on it at 11, and the burst at 20 stays on top.
void addDialog(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 150}, 640, 960), 10);
    // The second rectangle is the stretchable middle. At 600 × 330 the caps keep their 50 pixels
    // and the middle grows from 50 × 50 to 500 × 230.
    Scale9Sprite* panel =
        Scale9Sprite::createWithTexture(dialogFrame(), Rect(0, 0, 150, 150), Rect(50, 50, 50, 50));
    panel->setPreferredSize(Size(600, 330));
    panel->setPosition(320, 480);
    scene->addChild(panel, 11);
    // Children of the panel use its own coordinates. A 480-wide box centred on x = 300 leaves 60
    // pixels free on either side of the 600-wide panel.
    Label* message =
        Label::create("Do you really want to leave? Your pretty look will be lost. 真的要离开吗？", kFont, 30,
                      Size(480, 264), TextHAlignment::Center, TextVAlignment::Top);
    message->setColor(Color3B{255, 255, 218});
    // Anchored at the middle of its top edge, so the position fixes where the first line starts
    // however many lines the text wraps into.
    message->setAnchorPoint(Vec2(0.5f, 1));
    message->setPosition(300, 264);
    // The message is light on a light panel in the real game's colours; a shadow keeps it readable here.
    Label* shadow = Label::create(message->getString(), kFont, 30, Size(480, 264), TextHAlignment::Center,
                                  TextVAlignment::Top);
    shadow->setColor(Color3B{120, 60, 150});
    shadow->setAnchorPoint(Vec2(0.5f, 1));
    // Two pixels right of and below the message, as y grows upwards.
    shadow->setPosition(302, 262);
    // Added before the message so that the message is drawn over it.
    panel->addChild(shadow);
    panel->addChild(message);
    Menu* buttons = Menu::create(
        {MenuItemImage::create(Sprite::createWithTexture(buttonPicture(rgb(120, 220, 120), rgb(40, 120, 40))),
                               nullptr),
         MenuItemImage::create(Sprite::createWithTexture(buttonPicture(rgb(255, 130, 130), rgb(150, 40, 40))),
                               nullptr)});
    buttons->alignItemsHorizontallyWithPadding(50);
    buttons->setPosition(300, 66);
    panel->addChild(buttons);
}

void addClippedStrip(Scene* scene) {
    DrawNode* window = DrawNode::create();
    // The polygon gives the clipping node its shape; it is not added to the scene as a picture.
    window->drawPolygon({{40, 0}, {600, 0}, {600, 90}, {40, 90}}, rgb(255, 255, 255), 0, Color4F{});
    ClippingNode* clip = ClippingNode::create(window);
    clip->setPosition(0, 120);
    DrawNode* strip = DrawNode::create();
    for (int i = 0; i < 9; ++i) {
        // The nine tiles run from x = -40 to 760, past both window edges at 40 and 600, so the
        // clipping shows: the tile that starts at 590 keeps only its first 10 pixels.
        const float x = -40 + 90.0f * static_cast<float>(i);
        roundedRect(strip, x, 5, x + 80, 85, 16, rgb(80 + 20 * i, 230 - 15 * i, 160 + 10 * (i % 3)));
    }
    clip->addChild(strip);
    scene->addChild(clip, 5);
    DrawNode* frame = DrawNode::create();
    // The posts stand outside the clipping node, so they stay whole and reach 8 pixels beyond the
    // window, which spans y 120 to 210 in the scene.
    for (float x : {40.0f, 600.0f}) frame->drawSegment(Vec2(x, 112), Vec2(x, 218), 3, rgb(90, 60, 120));
    scene->addChild(frame, 6);
}

// Takes the route of a real effect: the picture and its settings are written to `dir` and the
// particle system is created from the plist file.
void addBurst(Scene* scene, const std::filesystem::path& dir) {
    DrawNode* spark = DrawNode::create();
    // A faint halo fills the 32 × 32 picture and a solid core lies over it.
    spark->drawDot(Vec2(16, 16), 16, rgb(255, 255, 255, 0.35f));
    spark->drawDot(Vec2(16, 16), 9, rgb(255, 255, 255));
    RenderTexture* canvas = RenderTexture::create(32, 32);
    canvas->begin();
    spark->visit();
    canvas->end();
    RefPtr<Image> image = canvas->newImage();
    image->saveToFile((dir / "spark.png").string(), false);

    Dictionary* config = Dictionary::create();
    // Counts and blend factors are stored as integers, the rest as reals. At 600 a second the 60
    // particles are out after 0.1 s, within the duration of 0.2 s, and live 0.9 to 1.5 s.
    auto set = [config](const char* key, double v, bool integer = false) {
        config->setObject(Number::create(v, integer), key);
    };
    set("maxParticles", 60, true);
    set("duration", 0.2);
    set("emissionRate", 600);
    set("life", 1.2);
    set("lifeVariance", 0.3);
    set("speed", 170);
    set("speedVariance", 60);
    set("angleVariance", 180);
    set("gravityY", -120);
    set("startSize", 26);
    set("startSizeVariance", 8);
    set("endSize", 6);
    set("blendSource", GL_SRC_ALPHA, true);
    set("blendDestination", GL_ONE, true);
    Array* start = Array::create();
    for (double c : {1.0, 0.85, 0.3, 1.0}) start->addObject(Number::create(c));
    config->setObject(start, "startColor");
    config->setObject(String::create("spark.png"), "textureFileName");
    const std::string file = (dir / "burst.plist").string();
    Plist::writeToFile(config, file);
    ParticleSystem* burst = ParticleSystem::create(file);
    burst->setPosition(470, 700);
    scene->addChild(burst, 20);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        log("usage: widgets_demo OUT.png");
        return 2;
    }
    platform::HeadlessApp app(640, 960, 7);
    app.setFrameSize();
    Label::setFallbackFonts({kFallbackFont});
    // A folder of its own: two runs at once must not remove each other's pictures.
    std::string pattern = (std::filesystem::temp_directory_path() / "mv_widgets_demo-XXXXXX").string();
    // mkdtemp writes the folder's final name over the X characters, so it needs the string's own
    // buffer, and `dir` may be taken from it only afterwards.
    if (!mkdtemp(pattern.data())) {
        log("widgets_demo: cannot make a scratch folder under %s", pattern.c_str());
        return 1;
    }
    const std::filesystem::path dir = pattern;

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{170, 215, 245, 255}, 640, 960), -10);
    Director::getInstance()->runWithScene(scene);
    // One step with the bare background, so the widgets join a scene that already runs.
    app.step();
    addMenu(scene);
    addClippedStrip(scene);
    addDialog(scene);
    addBurst(scene, dir);
    // Gives the burst time to spread before the picture is taken.
    app.step(24);
    const bool saved = app.saveFrame(argv[1]);
    // Only after the last step and the saved frame, as the burst was loaded from files in this
    // folder.
    std::filesystem::remove_all(dir);
    return saved ? 0 : 1;
}
