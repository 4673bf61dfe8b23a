// Controls that cannot act at the moment (faded, locked for a moment after a tap, hidden) keep the touches that
// land on them: nothing beneath (the doodle canvas, the title's buttons, the album) may take them instead.
#include "Classes/AlbumScene.h"
#include "Classes/Depends/DoodleHistory.h"
#include "Classes/Depends/WriteNode.h"
#include "Classes/HomeScene.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/ParentalGate.h"
#include "Classes/Layer/PhotoViewer.h"
#include "Classes/ShareScene.h"
#include "Classes/utils/Util.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "jni/utils/AlumnAdapter.h"
#include "tests/support/DoodleCanvas.h"
#include "tests/support/GameFixture.h"

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using engine::Vec2;

// Brings a control into a state where it cannot act, taps it, and checks that what lies beneath
// did not react. Each case supplies two functions: one prepares the control and returns its place,
// the other describes as text what a touch falling through would change. The loop launches the
// game anew for each case, takes the description after the preparation, taps, waits and compares.
// The share cases keep their scene in the fixture, the others look up the running scene each time.
class RestingControlsTest : public GameFixture {
public:
    // The table's cases drive the fixture through a reference.
    using GameFixture::app;
    using GameFixture::running;
    using GameFixture::tap;

    void SetUp() override {
        // The wrong answers are kept outside the gate itself, so they are cleared before and after
        // each test.
        ParentalGate::tries().forget();
        GameFixture::SetUp();
    }
    void TearDown() override {
        ParentalGate::tries().forget();
        GameFixture::TearDown();
    }

    // The share scene over a stand-in for the dress scene, with the pencil chosen.
    ShareScene* openShareWithPencil() {
        // An empty scene lies under the share scene, which is pushed on top of it rather than
        // replacing it.
        show(engine::Scene::create());
        share = ShareScene::scene(2);
        engine::RenderTexture* shot = engine::RenderTexture::create(100, 100);
        shot->clear(1, 0, 0, 1);
        share->addShotNode(shot);
        engine::Director::getInstance()->pushScene(share.get());
        app->step();
        app->advance(kSettleSeconds);
        tap(worldCentre(shareButton(ShareScene::kPens)));
        // The buttons rest for a moment after a tap, so some time must pass before the next one
        // counts.
        app->advance(0.6);
        tap(worldCentre(share->getPensMenu()->getChildByTag(0)));
        app->advance(0.6);
        return share.get();
    }
    // The button's number is stored in the user data pointer itself. Null comes back when no child
    // carries it or the one that does is not a menu item.
    engine::MenuItem* shareButton(ShareScene::Button which) const {
        for (engine::Node* child : share->getButtonMenu()->getChildren())
            if (reinterpret_cast<intptr_t>(child->getUserData()) == which)
                return dynamic_cast<engine::MenuItem*>(child);
        return nullptr;
    }
    // What a stray stroke would change: the ink, the steps and what can be redone.
    std::string shareState() const {
        // As a single string the whole state compares at once, and a failure prints both versions
        // in words.
        std::ostringstream state;
        state << countInkedPixels(share->getDoodleCanvas()->getBaseCanvas()) << " inked, "
              << share->getHistory()->getActions().size() << " steps, undo "
              << share->getUndoButton()->isEnabled() << ", redo " << share->getRedoButton()->isEnabled();
        return state.str();
    }

    HomeScene* home() const { return running<HomeScene>(); }
    ParentalGate* gateOn(engine::Node* scene) const {
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<ParentalGate*>(child)) return found;
        return nullptr;
    }

    // The minute is padded to two digits, so 1 gives "10-01-00" and 2 gives "10-02-00", two
    // separate files. The picture is 72 by 128 pixels of four bytes, each with the value 200.
    static void savePhoto(int minute) {
        std::filesystem::create_directories(AlumnAdapter::albumFolder());
        char name[64];
        std::snprintf(name, sizeof name, "Mirthvale 2026-12-25 10-%02d-00.jpg", minute);
        std::vector<uint8_t> rgba(size_t(72) * 128 * 4, 200);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), 72, 128, false));
        ASSERT_TRUE(image.saveToFile(AlumnAdapter::albumFolder() + name));
    }
    // Null when the album is not the running scene, so callers have to check before using it.
    PhotoViewer* viewer() const {
        AlbumScene* album = running<AlbumScene>();
        return album ? album->getViewer() : nullptr;
    }

    // Held by reference count, so the scene can be read after the tap whatever became of it on the
    // stage.
    engine::RefPtr<ShareScene> share;
};

TEST_F(RestingControlsTest, ATouchOnAControlThatCannotActReachesNothingBeneathIt) {
    struct Case {
        const char* name;
        // Brings the control into its resting state and says where it is (tapped at once).
        std::function<Vec2(RestingControlsTest&)> prepare;
        // Everything a touch that fell through would change.
        std::function<std::string(RestingControlsTest&)> state;
    };
    const auto shareState = [](RestingControlsTest& t) { return t.shareState(); };
    const Case cases[] = {
        {"faded undo, with the redo steps a stray stroke would drop",
         [](RestingControlsTest& t) {
             t.openShareWithPencil();
             // One stroke is drawn and then taken back, which leaves nothing to undo but one step
             // to redo. A new stroke would throw that step away, so a touch reaching the canvas
             // shows in the state.
             t.app->drag({100, 600}, {300, 600}, 10);
             t.app->step();
             // Called directly instead of through the button, so the button rests because there is
             // nothing to undo and not because of a recent tap.
             t.share->undo();
             return worldCentre(t.share->getUndoButton());
         },
         shareState},
        {"faded redo",
         [](RestingControlsTest& t) {
             // Nothing has been drawn yet, so there is nothing to redo.
             t.openShareWithPencil();
             return worldCentre(t.share->getRedoButton());
         },
         shareState},
        {"a share button resting just after a tap",
         [](RestingControlsTest& t) {
             t.openShareWithPencil();
             // The tap on one button puts its neighbour to rest too; no frame may pass before the
             // eraser is tapped, or the rest could be over.
             t.tap(worldCentre(t.shareButton(ShareScene::kPens)));
             return worldCentre(t.shareButton(ShareScene::kEraser));
         },
         shareState},
        {"the gate's keypad after three wrong answers, over the title's play button",
         [](RestingControlsTest& t) {
             // Entered directly into the record, so the gate opened by the next tap is resting
             // from the start.
             for (int n = 0; n < 3; ++n) ParentalGate::tries().addWrong(Util::getCurrentTime());
             t.tap(worldCentre(t.home()->getMenu()->getChildren()[2]));
             EXPECT_TRUE(t.gateOn(t.home()) && t.gateOn(t.home())->isResting());
             // The place of the title's first button, which the open gate covers. If the tap got
             // through, the title would be left and the description would change.
             return worldCentre(t.home()->getMenu()->getChildren()[0]);
         },
         [](RestingControlsTest& t) {
             HomeScene* home = t.home();
             return std::string(home ? "title" : "left the title") +
                    (home && t.gateOn(home) ? ", gate open" : ", gate gone");
         }},
        {"the big photo view's hidden arrow before the newest photo",
         [](RestingControlsTest& t) {
             savePhoto(1);
             // A second photo gives the viewer a neighbour to turn to, so a change of index is
             // possible at all.
             savePhoto(2);
             t.tap(worldCentre(t.home()->getMenu()->getChildren()[3]));
             t.app->advance(kSettleSeconds);
             AlbumScene* album = t.running<AlbumScene>();
             EXPECT_NE(album, nullptr);
             // A fatal assertion cannot be used in a function that returns a value, so the lambda
             // returns early to avoid a null album.
             if (!album) return Vec2();
             t.tap(worldCentre(album->getGrid()->getMenu()->getChildren()[0]));
             t.app->advance(0.5);
             // The arrow is invisible but still has a position, and that is where the tap goes.
             EXPECT_TRUE(t.viewer() && !t.viewer()->getPreviousButton()->isVisible());
             return t.viewer() ? worldCentre(t.viewer()->getPreviousButton()) : Vec2();
         },
         [](RestingControlsTest& t) {
             // Tells apart the two ways the view could react: turning to another photo changes the
             // number, closing gives the other text.
             PhotoViewer* shown = t.viewer();
             return shown ? "photo " + std::to_string(shown->getIndex()) : std::string("no photo shown");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch(720, 1280);
        const Vec2 at = c.prepare(*this);
        // Taken after the preparation, whose own taps and strokes change the state, and before the
        // tap under test.
        const std::string before = c.state(*this);
        tap(at);
        // A second passes so that a late effect, such as a change of scene, would be seen.
        app->advance(1);
        EXPECT_EQ(c.state(*this), before);
        // Let go only after the last comparison, which still reads it, and before the next launch.
        share = nullptr;
    }
}

} // namespace
