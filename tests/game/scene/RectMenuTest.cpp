// The picture-tested menu: alpha threshold, pass-through of transparent parts to the next delegate, child
// order, tracking and its reports, and equality of the pixel read with drawing the picture and reading it
// back.
#include "Classes/scene/RectMenu.h"
#include "Classes/ExtensionScene.h"
#include "engine/base/Values.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/GameFixture.h"

#include <array>

namespace {

// A w x h picture, transparent but for the given pixels (x, y counted from the bottom-left).
struct Pixel {
    int x, y;
    uint8_t alpha;
};

// Premultiplied RGBA rows, top row first.
engine::Sprite* spriteOf(int w, int h, const std::vector<uint8_t>& rgba) {
    engine::RefPtr<engine::Image> image(engine::Image::create());
    image->initWithRawData(rgba.data(), w, h, true);
    auto texture = engine::adopt(new engine::Texture2D());
    texture->initWithImage(image.get());
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    return sprite;
}

engine::Sprite* picture(int w, int h, std::initializer_list<Pixel> pixels) {
    // Zero bytes are clear pixels, so a test can be sure that nothing but the listed pixels can be
    // hit.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (const Pixel& p : pixels) {
        // Pixels are given from the bottom but rows are stored from the top, so the row is flipped
        // here. In a 4 x 3 picture (0, 0) goes to byte (2 * 4 + 0) * 4 = 32, the start of the last
        // row, and (3, 2) to byte (0 * 4 + 3) * 4 = 12, the end of the first.
        uint8_t* px = &rgba[(size_t(h - 1 - p.y) * w + p.x) * 4];
        // Premultiplied colour may not exceed its alpha; setting all four channels to the alpha
        // gives white at that opacity.
        px[0] = px[1] = px[2] = px[3] = p.alpha;
    }
    return spriteOf(w, h, rgba);
}

engine::Sprite* opaque(int w, int h) {
    return spriteOf(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
}

// The reference: draw the picture into a fresh target and read it back (rows top down in the image).
engine::RefPtr<engine::Image> rendered(engine::Sprite* sprite) {
    const int w = int(sprite->getContentSize().width), h = int(sprite->getContentSize().height);
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(w, h));
    // The picture's lower-left corner has to fall on the target's origin, or the rows and columns
    // read back would be shifted against the picture. The sprite keeps this anchor and position
    // afterwards.
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setPosition(0, 0);
    target->begin();
    sprite->visit();
    target->end();
    return target->newImage();
}

// Row Y counted from the bottom, at the rounded point; the row and column past the picture read as clear.
uint8_t renderedAlpha(const engine::Image& image, engine::Vec2 local) {
    // This repeats the rule expected of RectMenu::pictureAlpha by separate means: halves round
    // away from zero, so 2.5 reads column 3. Points are expected from zero up; only the far edges
    // are checked.
    const int w = image.getWidth(), h = image.getHeight();
    const int x = int(std::lround(local.x)), y = int(std::lround(local.y));
    if (x >= w || y >= h) return 0;
    return image.getData()[(size_t(h - 1 - y) * w + x) * 4 + 3];
}

class RectMenuTest : public GameFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first; the scene is then built, initialised and shown before
        // a test can add a menu to it.
        GameFixture::SetUp();
        scene = engine::autoreleased(engine::adopt(new ExtensionScene()));
        scene->initScene();
        show(scene);
    }

    // An item of `normal` with its lower-left corner at `corner`, counting its activations.
    engine::MenuItemImage* item(engine::Sprite* normal, engine::Vec2 corner, int& fired) {
        // The counter is captured by reference, so the test's variable must outlive the last touch
        // that could activate the item.
        auto* it = engine::MenuItemImage::create(normal, nullptr, [&fired](engine::Ref*) { ++fired; });
        it->setAnchorPoint(engine::Vec2(0, 0));
        it->setPosition(corner);
        return it;
    }

    // The menu sits at (0, 0), so item corners and touch points share the same coordinates: a tap
    // at (105, 207) on an item at (100, 200) is its local point (5, 7). Children keep the order of
    // the list. One step of the app runs before the menu is returned, so tests touch it after a
    // frame.
    RectMenu* menu(std::initializer_list<engine::MenuItem*> items,
                   int priority = RectMenu::kDefaultPriority) {
        engine::Array* array = engine::Array::create();
        for (engine::MenuItem* it : items) array->addObject(it);
        RectMenu* m = RectMenu::createWithArray(array);
        m->setPosition(0, 0);
        m->setTouchPriority(priority);
        scene->addChildToUILayer(m);
        app->step();
        return m;
    }

    ExtensionScene* scene = nullptr;
};

TEST_F(RectMenuTest, StartsEnabledAndWaitingAtTheDefaultPriority) {
    int fired = 0;
    RectMenu* m = menu({item(opaque(10, 10), {0, 0}, fired)});
    EXPECT_TRUE(m->isEnabled());
    EXPECT_EQ(m->getState(), RectMenu::kStateWaiting);
    // menu() passes kDefaultPriority, so this literal pins the constant itself as well as its
    // arrival at the dispatcher.
    EXPECT_EQ(engine::Director::getInstance()->getTouchDispatcher()->getPriority(m), -128);
    EXPECT_EQ(m->getChildren()[0]->getZOrder(), 0);
    EXPECT_FALSE(m->isOpacityModifyRGB());
}

struct AlphaCase {
    uint8_t alpha;
    bool hit;
};

class AlphaThreshold : public RectMenuTest, public testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaThreshold, OnlyAlphaAboveTenIsAHit) {
    int fired = 0;
    // A single pixel, (5, 7), carries the alpha under test. The tap lands at local (5.3, 6.6),
    // which rounds to exactly that pixel. Cutting off the fraction would read row 6, and counting
    // rows from the top would read another row too; both are clear, so the cases 11 and 255 would
    // fail.
    menu({item(picture(20, 20, {{5, 7, GetParam().alpha}}), {100, 200}, fired)});
    tap({105.3f, 206.6f});
    EXPECT_EQ(fired, GetParam().hit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Alphas, AlphaThreshold,
                         testing::Values(AlphaCase{0, false}, AlphaCase{10, false}, AlphaCase{11, true},
                                         AlphaCase{255, true}),
                         [](const testing::TestParamInfo<AlphaCase>& info) {
                             // The suffix must be unique and made of letters, digits or
                             // underscores for the test framework, as in Alpha11.
                             return "Alpha" + std::to_string(info.param.alpha);
                         });

TEST_F(RectMenuTest, ATransparentCornerPassesTheTouchToTheNextDelegate) {
    int front = 0, back = 0;
    // Both menus cover the same square, and the one at -5 is asked before the one at 0. The tap at
    // (102, 102) is local (2, 2), clear in the front picture, so the front menu must refuse it for
    // the back one to count.
    menu({item(picture(50, 50, {{25, 25, 255}}), {100, 100}, front)}, -5);
    menu({item(opaque(50, 50), {100, 100}, back)}, 0);
    tap({102, 102});
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 1);
    // Local (25, 25) is the front picture's one opaque pixel. The front menu takes the touch, and
    // the back count staying at 1 shows that it went no further.
    tap({125, 125});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);
}

TEST_F(RectMenuTest, TheFirstOpaqueItemInChildOrderWinsEvenUnderAnother) {
    int lower = 0, upper = 0, clear = 0;
    // The three items cover the same square. The clear one comes first to show that the search
    // goes on past a transparent hit, and the last to show that it stops at the first opaque one.
    RectMenu* m = menu({item(picture(40, 40, {}), {0, 300}, clear), item(opaque(40, 40), {0, 300}, lower),
                        item(opaque(40, 40), {0, 300}, upper)});
    ASSERT_EQ(m->getChildren().size(), 3u);
    tap({20, 320});
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 0);
}

TEST_F(RectMenuTest, MovingOntoTransparencyUnselectsAndLiftingThereFiresNothing) {
    int fired = 0;
    engine::MenuItemImage* it = item(picture(40, 40, {{10, 10, 255}}), {0, 300}, fired);
    RectMenu* m = menu({it});
    // The touch begins on local (10, 10), the only opaque pixel, so the item is selected and the
    // menu starts tracking.
    app->touchDown(0, {10, 310});
    EXPECT_TRUE(it->isSelected());
    EXPECT_EQ(m->getState(), RectMenu::kStateTrackingTouch);
    // Local (30, 30) is still inside the item's rectangle but clear. A test of the rectangle alone
    // would keep the item selected and fire it on lifting.
    app->touchMove(0, {30, 330});
    EXPECT_FALSE(it->isSelected());
    app->touchUp(0, {30, 330});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m->getState(), RectMenu::kStateWaiting);
}

TEST_F(RectMenuTest, InvisibleAndDisabledItemsAreNeverHit) {
    int hidden = 0, disabled = 0;
    engine::MenuItemImage* a = item(opaque(40, 40), {0, 300}, hidden);
    engine::MenuItemImage* b = item(opaque(40, 40), {100, 300}, disabled);
    a->setVisible(false);
    b->setEnabled(false);
    RectMenu* m = menu({a, b});
    tap({20, 320});
    tap({120, 320});
    EXPECT_EQ(hidden + disabled, 0);
    // With the first item visible again, the disabled menu is the one thing left that can stop
    // this tap.
    m->setEnabled(false);
    a->setVisible(true);
    tap({20, 320});
    EXPECT_EQ(hidden, 0);
}

TEST_F(RectMenuTest, ThePointIsRoundedAndRowsCountFromTheBottom) {
    engine::Sprite* sprite = picture(4, 3, {{0, 0, 200}, {3, 2, 100}});
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {0.49f, 0.49f}, 4, 3), 200);
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {0.5f, 0}, 4, 3), 0);
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {2.6f, 1.5f}, 4, 3), 100);
    // This point tells the row order apart: counted from the top, row 2 would be the bottom one
    // and the read would give 200.
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {0, 2}, 4, 3), 0);
    // The inclusive rectangle lets the row and column just past the picture through: transparent.
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {4, 0}, 4, 3), 0);
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {3, 3}, 4, 3), 0);
}

TEST_F(RectMenuTest, APictureOfADenserSetIsReadAtItsOwnTexels) {
    // 4 x 3 texels at 2 a unit: 2 x 1.5 units. The lower-left texel and the upper-right one, read through
    // points in units.
    engine::Sprite* sprite = picture(4, 3, {{0, 0, 200}, {3, 2, 100}});
    sprite->getTexture()->setContentScale(2);
    // Setting the same texture again makes the sprite take its size anew from the changed scale;
    // the assertion below checks that it did before any point is read.
    sprite->setTexture(sprite->getTexture());
    ASSERT_EQ(sprite->getContentSize(), engine::Size(2, 1.5f));
    // Points are scaled to texels before rounding: 0.2 * 2 = 0.4 gives column 0, while 0.3 * 2 =
    // 0.6 gives column 1, which is clear. (1.5, 1) becomes texel (3, 2), and (1.5, 1.5) becomes
    // row 3, just past the picture.
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {0.2f, 0.2f}, 2, 2), 200);
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {0.3f, 0.2f}, 2, 2), 0);
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {1.5f, 1}, 2, 2), 100);
    EXPECT_EQ(RectMenu::pictureAlpha(sprite, {1.5f, 1.5f}, 2, 2), 0);
}

TEST_F(RectMenuTest, ThePixelReadEqualsDrawingAndReadingBackOnARealRolePicture) {
    engine::Sprite* role = Util::getUISprite("selectscene/role_2.png");
    ASSERT_NE(role, nullptr);
    const engine::Size s = role->getContentSize();
    engine::RefPtr<engine::Image> reference = rendered(role);
    int opaquePoints = 0, points = 0;
    // The uneven steps make the points fall at many different fractions of a pixel, so rounding is
    // compared as well as position. The bounds are inclusive because a point on the far edge is a
    // legal one.
    for (float y = 0; y <= s.height; y += 2.3f)
        for (float x = 0; x <= s.width; x += 1.7f) {
            const uint8_t read = RectMenu::pictureAlpha(role, {x, y}, int(s.width), int(s.height));
            ASSERT_EQ(read, renderedAlpha(*reference, {x, y})) << x << "," << y;
            opaquePoints += read > RectMenu::kAlphaThreshold;
            ++points;
        }
    // Equality alone would also hold for a wholly clear or wholly solid picture. Between a fifth
    // and four fifths of the points must count as hits, so the comparison has met both kinds.
    EXPECT_GT(opaquePoints, points / 5);
    EXPECT_LT(opaquePoints, points * 4 / 5);
}

TEST_F(RectMenuTest, CreatedFromAListUpToTheFirstNullItem) {
    int fired = 0;
    engine::MenuItem* a = item(opaque(5, 5), {0, 0}, fired);
    engine::MenuItem* b = item(opaque(5, 5), {10, 0}, fired);
    RectMenu* m = RectMenu::create(a, b, nullptr);
    // The null ends the list and is not added as a child. Items get rising z-orders from 0, so the
    // second one has 1.
    ASSERT_EQ(m->getChildrenCount(), 2u);
    EXPECT_EQ(m->getChildren()[1]->getZOrder(), 1);
    EXPECT_EQ(RectMenu::createWithItem(item(opaque(5, 5), {0, 0}, fired))->getChildrenCount(), 1u);
    EXPECT_EQ(RectMenu::create()->getChildrenCount(), 0u);
}

// One misuse of the menu and the texts its report must hold. The line number is part of the
// expected text, so a report naming another line fails.
struct ReportCase {
    const char* name;
    std::function<void(RectMenu*, engine::Touch*)> call;
    const char* message;
    const char* where;
};

class Reports : public RectMenuTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, NameTheMessageTheOperationAndTheLineAndGoOn) {
    // An empty menu that has had no touch is in the waiting state, which makes the three touch
    // calls below come out of turn. Each call must leave one report and the state as it was.
    RectMenu* m = menu({});
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, {1, 1}));
    GetParam().call(m, touch.get());
    EXPECT_EQ(linesWith(std::string("Assert failed: ") + GetParam().message), 1u);
    EXPECT_EQ(linesWith(std::string("Classes/scene/RectMenu ") + GetParam().where), 1u);
    EXPECT_EQ(m->getState(), RectMenu::kStateWaiting);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Reports,
    testing::Values(
        ReportCase{"AddChild", [](RectMenu* m, engine::Touch*) { m->addChild(engine::Sprite::create()); },
                   "Menu only supports MenuItem objects as children", "function:addChild line:163"},
        ReportCase{"RemoveChild",
                   [](RectMenu* m, engine::Touch*) {
                       engine::Node* node = engine::Node::create();
                       // The qualified call goes past RectMenu's own addChild, which would report
                       // the plain node with the same message. The report counted is then the one
                       // from removeChild alone.
                       static_cast<engine::Node*>(m)->engine::Node::addChild(node, 0, -1);
                       m->removeChild(node, true);
                   },
                   "Menu only supports MenuItem objects as children", "function:removeChild line:186"},
        ReportCase{"TouchEnded", [](RectMenu* m, engine::Touch* t) { m->touchEnded(t); },
                   "[RectMenu touchEnded] -- invalid state", "function:touchEnded line:240"},
        ReportCase{"TouchCancelled", [](RectMenu* m, engine::Touch* t) { m->touchCancelled(t); },
                   "[RectMenu touchCancelled] -- invalid state", "function:touchCancelled line:253"},
        ReportCase{"TouchMoved", [](RectMenu* m, engine::Touch* t) { m->touchMoved(t); },
                   "[RectMenu touchMoved] -- invalid state", "function:touchMoved line:264"}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST_F(RectMenuTest, ANonItemChildIsStillAdded) {
    RectMenu* m = menu({});
    engine::Sprite* sprite = engine::Sprite::create();
    // Adding a non-item is reported but not refused: the sprite is found by its tag. The item
    // added after it must still get its tap, so the search for a hit has to cope with children
    // that are not items.
    m->addChild(sprite, 3, 44);
    EXPECT_EQ(m->getChildByTag(44), sprite);
    int fired = 0;
    m->addChild(item(opaque(10, 10), {0, 0}, fired));
    tap({5, 5});
    EXPECT_EQ(fired, 1);
}

} // namespace
