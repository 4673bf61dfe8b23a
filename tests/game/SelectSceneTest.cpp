// The model selection on the real role pictures: which model a touch chooses where they overlap, the lock
// after a choice, and the ways back to the title. Test points come from the pictures' own alpha.
#include "Classes/SelectScene.h"
#include "Classes/HomeScene.h"
#include "Classes/scene/RectMenu.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/GameFixture.h"

#include <optional>

namespace {

// Shows the selection scene and taps points found by reading the pictures' alpha, so the tests
// need no fixed coordinates for the models. opaqueAt asks one model's picture, expectedChoice asks
// all four in touch order, and find scans the screen for a point with a wanted property. What a
// tap did is read from log lines, sound requests and the enabled state of the menus. The fixture
// holds on to its selection, so the menus can be read after another scene has taken over.
class SelectTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        showSelection();
    }

    // A fresh selection, held here so that it can be read after a hand-over has replaced it.
    void showSelection() {
        show(SelectScene::scene());
        select = running<SelectScene>();
        ASSERT_NE(select.get(), nullptr);
        // Sounds asked for so far are dropped, so the tests count only those of this selection.
        // The log lines are not cleared and keep adding up.
        engine::AudioEngine::getInstance().clearRequests();
    }

    bool opaqueAt(int model, engine::Vec2 world) const {
        auto* item = static_cast<engine::MenuItemImage*>(select->getModelMenu(model)->getChildren()[0]);
        const engine::Vec2 local = item->convertToNodeSpace(world);
        const engine::Size s = item->getContentSize();
        // Points outside the item are turned away first, so the alpha is looked up only within the
        // picture's bounds.
        if (!engine::Rect(engine::Vec2(), s).containsPoint(local)) return false;
        auto* picture = static_cast<engine::Sprite*>(item->getNormalImage());
        return RectMenu::pictureAlpha(picture, local, int(s.width), int(s.height)) >
               RectMenu::kAlphaThreshold;
    }

    // The first point of a coarse scan of the visible area that satisfies `wanted`.
    std::optional<engine::Vec2> find(const std::function<bool(engine::Vec2)>& wanted) const {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        // Rows go from the bottom up in steps of 7 points, so the lowest match wins, and the
        // leftmost within a row. The top 150 points are left out. Without a match the result is
        // empty, which the tests assert against.
        for (float y = 5; y < visible.height - 150; y += 7)
            for (float x = 5; x < visible.width - 5; x += 7)
                if (wanted({x, y})) return engine::Vec2(x, y);
        return std::nullopt;
    }

    // The model whose pixels a touch should reach first: 2, then 1 and 4, then 3.
    std::optional<int> expectedChoice(engine::Vec2 p) const {
        // The same order as the priorities checked below: -5 for model 2, -4 for models 1 and 4, 0
        // for model 3. The first opaque picture wins.
        for (int model : {2, 1, 4, 3})
            if (opaqueAt(model, p)) return model;
        return std::nullopt;
    }

    // Matches by part of the line; the models are single digits, so the text for one cannot be the
    // start of another's.
    size_t chosen(int model) const { return linesWith("selectScene Model id is:" + std::to_string(model)); }
    size_t choices() const { return linesWith("selectScene Model id is:"); }

    bool allEnabled() const {
        for (int m = 1; m <= 4; ++m)
            if (!select->getModelMenu(m)->isEnabled()) return false;
        return true;
    }

    engine::RefPtr<SelectScene> select;
};

TEST_F(SelectTest, ModelsSitInDepthWithTheirPrioritiesAndZOrders) {
    struct Expected {
        int model, priority, z;
        engine::Vec2 centre;
    };
    // Lower priority numbers are asked first and higher z orders are drawn on top. Both must
    // agree, so that the model seen in front is also the first to get the touch.
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    for (const Expected& e : {Expected{2, -5, 5, {320, -72.11f}}, Expected{1, -4, 4, {193, 134.39f}},
                              Expected{4, -4, 4, {471, 193.39f}}, Expected{3, 0, 3, {319.5f, 338.89f}}}) {
        RectMenu* menu = select->getModelMenu(e.model);
        EXPECT_EQ(touches->getPriority(menu), e.priority) << e.model;
        EXPECT_EQ(menu->getZOrder(), e.z) << e.model;
        engine::Node* item = menu->getChildren()[0];
        EXPECT_EQ(reinterpret_cast<intptr_t>(item->getUserData()), e.model);
        EXPECT_NEAR(item->getPositionX(), e.centre.x, 0.01) << e.model;
        EXPECT_NEAR(item->getPositionY(), e.centre.y, 0.01) << e.model;
    }
}

TEST_F(SelectTest, ATouchOnModelTwosTransparencyOverModelOneChoosesModelOne) {
    // Checks only the rectangle, not the alpha; together with opaqueAt it finds a point that model
    // 2 covers with transparent pixels.
    auto insideTwo = [this](engine::Vec2 p) {
        auto* item = select->getModelMenu(2)->getChildren()[0];
        return engine::Rect(engine::Vec2(), item->getContentSize())
            .containsPoint(item->convertToNodeSpace(p));
    };
    std::optional<engine::Vec2> p =
        find([&](engine::Vec2 q) { return insideTwo(q) && !opaqueAt(2, q) && opaqueAt(1, q); });
    ASSERT_TRUE(p.has_value());
    tap(*p);
    EXPECT_EQ(chosen(1), 1u);
    EXPECT_EQ(choices(), 1u);
    EXPECT_EQ(requestsOf("effect", "Sounds/button_play.mp3"), 1u);
}

TEST_F(SelectTest, ATouchOnNoOpaquePixelChoosesNothing) {
    // The negation asks whether the optional is empty, meaning that none of the four pictures is
    // opaque there.
    std::optional<engine::Vec2> p = find([&](engine::Vec2 q) { return q.y > 300 && !expectedChoice(q); });
    ASSERT_TRUE(p.has_value());
    tap(*p);
    EXPECT_EQ(choices(), 0u);
    EXPECT_TRUE(allEnabled());
    EXPECT_TRUE(engine::AudioEngine::getInstance().requests().empty());
}

TEST_F(SelectTest, EveryModelCanBeChosenWhereHerPixelsAreFirst) {
    for (int model : {1, 2, 3, 4}) {
        // An empty result compares unequal to a model number, so points without an opaque picture
        // are skipped.
        std::optional<engine::Vec2> p = find([&](engine::Vec2 q) { return expectedChoice(q) == model; });
        ASSERT_TRUE(p.has_value()) << model;
        tap(*p);
        EXPECT_EQ(chosen(model), 1u) << model;
        // The slide to the dress scene ends before a fresh selection replaces it.
        app->advance(0.5);
        showSelection();
    }
    // The log spans all four selections, one choice from each.
    EXPECT_EQ(choices(), 4u);
}

TEST_F(SelectTest, TwoQuickTouchesOnTwoModelsChooseOnlyTheFirst) {
    std::optional<engine::Vec2> one = find([&](engine::Vec2 q) { return expectedChoice(q) == 1; });
    std::optional<engine::Vec2> four = find([&](engine::Vec2 q) { return expectedChoice(q) == 4; });
    ASSERT_TRUE(one && four);
    tap(*one);
    // No frame is stepped between the taps, so the first choice must lock the other menus by
    // itself, at once.
    tap(*four);
    EXPECT_EQ(choices(), 1u);
    EXPECT_EQ(chosen(1), 1u);
    for (int m = 1; m <= 4; ++m) EXPECT_FALSE(select->getModelMenu(m)->isEnabled()) << m;
    EXPECT_EQ(requestsOf("effect", "Sounds/button_play.mp3"), 1u);
    app->advance(SelectScene::kUnlockDelay);
    // The unlock comes only while the selection still runs; after a hand-over its actions stopped.
    EXPECT_TRUE(!select->isRunning() || allEnabled());
}

struct WayHome {
    const char* name;
    bool backKey;
};

class WaysHome : public SelectTest, public testing::WithParamInterface<WayHome> {};

TEST_P(WaysHome, ReturnToTheTitle) {
    if (GetParam().backKey)
        app->key(engine::Key::Back);
    else
        tap({15 + 55, 1120 - 58});
    app->advance(0.5);
    EXPECT_NE(running<HomeScene>(), nullptr);
    // Only the button on the screen plays a sound; the back key leads home in silence.
    EXPECT_EQ(requestsOf("effect", "Sounds/button_previous.mp3"), GetParam().backKey ? 0u : 1u);
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, WaysHome,
                         testing::Values(WayHome{"HomeButton", false}, WayHome{"BackKey", true}),
                         [](const testing::TestParamInfo<WayHome>& info) { return info.param.name; });

// Touches count from the selection's first frame; only a second tap of a double tap on Play is kept away.
TEST_F(SelectTest, AGirlTappedJustAfterPlayIsChosenButASecondTapOnPlayIsNot) {
    const engine::Vec2 play(320, 533.33f);
    // Both points are found on the selection shown by SetUp, before the title replaces it; they
    // are then used on the new selection that Play opens.
    std::optional<engine::Vec2> one = find([&](engine::Vec2 q) { return expectedChoice(q) == 1; });
    // Closer to Play than half the double tap distance, so a tap here counts as the second of a
    // pair. The other girl must lie more than the whole distance away from this point.
    std::optional<engine::Vec2> underPlay = find([&](engine::Vec2 q) {
        return expectedChoice(q) && q.distance(play) < engine::TouchDispatcher::kDoubleTapDistance / 2;
    });
    ASSERT_TRUE(one && underPlay);
    ASSERT_GT(one->distance(*underPlay), engine::TouchDispatcher::kDoubleTapDistance);
    show(HomeScene::scene());
    tap(play);
    app->step();
    ASSERT_NE(running<SelectScene>(), nullptr);
    tap(*underPlay);
    app->step();
    EXPECT_EQ(choices(), 0u) << "the second tap of a double tap on Play chose a girl";
    app->advance(0.2);
    // select still refers to the earlier scene here, so the choice is read from the log alone.
    tap(*one);
    EXPECT_EQ(chosen(1), 1u) << "a girl tapped 0.2 s after Play";
}

TEST_F(SelectTest, TheTitlesPlayButtonLeadsHere) {
    show(HomeScene::scene());
    tap({320, 533.33f});
    app->step();
    EXPECT_NE(running<SelectScene>(), nullptr);
}

} // namespace
