// DragSprite: registration while on the stage, the bounding-box hit test, following the finger, the jump
// home, and swallowing as set.
#include "tests/support/StageTest.h"

#include "Classes/Layer/DragSprite.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "tests/support/ScratchDirectory.h"

#include <vector>

using engine::Vec2;

namespace {

// A 100 x 80 pet picture with transparent corners, on the stage inside a parent at (100, 50); the pet's
// centre is at (200, 250) in the parent, so its box spans (250, 260) to (350, 340) in the world.
class DragSpriteTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Four bytes for each pixel, all zero, so the picture starts fully transparent.
        std::vector<uint8_t> pixels(100 * 80 * 4, 0);
        // Sets only the alpha byte, the fourth of each pixel, and leaves a border of 10 pixels
        // transparent. A hit test that looked at pixels would therefore refuse the corners.
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 90; ++x) pixels[(y * 100 + x) * 4 + 3] = 255;
        auto* image = engine::Image::create();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), 100, 80, false));
        picture = scratch.path() + "/pet.png";
        // The sprite is created from a file name, so the picture has to exist on disk.
        ASSERT_TRUE(image->saveToFile(picture, false));
        parent = engine::Node::create();
        // The parent is off the origin on purpose: a pet that mixed up world and parent
        // coordinates would land 100 and 50 points away.
        parent->setPosition(100, 50);
        scene->addChild(parent);
    }
    DragSprite* makePet(bool swallow = true) {
        // Null when the picture cannot be loaded; SetUp has asserted that it was saved.
        DragSprite* pet = DragSprite::initDragSpriteWithFile(picture);
        pet->setTouchDown(swallow);
        pet->setPosition(200, 250);
        parent->addChild(pet);
        return pet;
    }
    static engine::TouchDispatcher* touches() {
        return engine::Director::getInstance()->getTouchDispatcher();
    }

    ScratchDirectory scratch;
    std::string picture;
    engine::Node* parent = nullptr;
};

TEST_F(DragSpriteTest, AMissingPictureGivesNoSprite) {
    EXPECT_EQ(DragSprite::initDragSpriteWithFile(scratch.path() + "/none.png"), nullptr);
}

TEST_F(DragSpriteTest, ThePetTakesTouchesOnlyWhileOnTheStage) {
    DragSprite* pet = DragSprite::initDragSpriteWithFile(picture);
    ASSERT_NE(pet, nullptr);
    // Creating the pet does not register it; entering the stage does, and leaving it undoes that.
    EXPECT_FALSE(touches()->isRegistered(pet));
    parent->addChild(pet);
    EXPECT_TRUE(touches()->isRegistered(pet));
    EXPECT_EQ(touches()->getPriority(pet), -20);
    // Keeps the pet alive after its removal, so it can still be asked about its registration.
    engine::RefPtr<DragSprite> keep(pet);
    pet->removeFromParent();
    EXPECT_FALSE(touches()->isRegistered(pet));
    EXPECT_FALSE(pet->isRegistered());
}

TEST_F(DragSpriteTest, TheWholeBoundingBoxIsTheHitAreaTransparentCornersIncluded) {
    struct Case {
        const char* name;
        Vec2 down;
        bool follows;
    };
    // Each point is one unit inside or outside an edge of the world box from (250, 260) to (350,
    // 340). The two inside points fall on transparent pixels.
    for (const Case c :
         {Case{"lower-left corner", Vec2(251, 261), true}, Case{"upper-right corner", Vec2(349, 339), true},
          Case{"left of the box", Vec2(249, 300), false}, Case{"above the box", Vec2(300, 341), false}}) {
        SCOPED_TRACE(c.name);
        DragSprite* pet = makePet();
        // With returnHome set the pet would leave the drop point on release and hide whether it
        // had followed.
        pet->returnHome = false;
        app.touchDown(1, c.down);
        app.touchMove(1, Vec2(400, 500));
        app.touchUp(1, Vec2(400, 500));
        // The finger's (400, 500) less the parent's (100, 50) is (300, 450) in the parent's
        // coordinates.
        EXPECT_EQ(pet->getPosition(), c.follows ? Vec2(300, 450) : Vec2(200, 250));
        // Takes the pet off the stage so it cannot catch the next case's touches.
        pet->removeFromParent();
    }
}

TEST_F(DragSpriteTest, ThePetJumpsSoItsAnchorIsUnderTheFinger) {
    DragSprite* pet = makePet();
    app.touchDown(1, Vec2(255, 300));
    app.touchMove(1, Vec2(256, 301));
    // The touch began 45 points left of the centre, and that distance is not kept: (256, 301) less
    // (100, 50) puts the anchor right under the finger.
    EXPECT_EQ(pet->getPosition(), Vec2(156, 251));
}

TEST_F(DragSpriteTest, OnReleaseThePetGoesHomeOrStaysWhereDropped) {
    struct Case {
        const char* name;
        bool returnHome;
        bool cancel;
        Vec2 rest;
    };
    // Home is (0, 0) in the parent, not the (200, 250) where the pet was placed. Lift and cancel
    // must act alike.
    for (const Case c :
         {Case{"home on lift", true, false, Vec2(0, 0)}, Case{"home on cancel", true, true, Vec2(0, 0)},
          Case{"stays on lift", false, false, Vec2(300, 450)},
          Case{"stays on cancel", false, true, Vec2(300, 450)}}) {
        SCOPED_TRACE(c.name);
        DragSprite* pet = makePet();
        pet->returnHome = c.returnHome;
        app.touchDown(1, Vec2(300, 300));
        app.touchMove(1, Vec2(400, 500));
        if (c.cancel)
            app.touchCancel(1);
        else
            app.touchUp(1, Vec2(400, 500));
        EXPECT_EQ(pet->getPosition(), c.rest);
        pet->removeFromParent();
    }
}

TEST_F(DragSpriteTest, TouchesOnThePetReachLowerHandlersOnlyWhenItDoesNotSwallow) {
    // The pet's priority is -20 and the recorder's is 0, so the pet is offered each touch first.
    auto* below = TouchRecorder::create(0);
    scene->addChild(below);
    struct Case {
        bool swallow;
        int seen;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.swallow);
        // The recorder outlives the cases, so its count starts again for each.
        below->began = 0;
        DragSprite* pet = makePet(c.swallow);
        app.tap(Vec2(300, 300));
        EXPECT_EQ(below->began, c.seen);
        pet->removeFromParent();
    }
}

} // namespace
