// The layered scene (draw order of its layers, the dressing convention) and the modal layer's touch routing.
#include "Classes/ExtensionLayer.h"
#include "Classes/ContentLayer.h"
#include "Classes/ExtensionScene.h"
#include "Classes/data/DataManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/GameFixture.h"

namespace {

// Builds bare layered scenes without a dress scene around them. The fixtures below build on it for
// dressing a plain node and for modal layers, while its own tests look at layer order and at how a
// dressing call is dispatched.
class LayersTest : public GameFixture {
protected:
    ExtensionScene* makeScene() {
        auto scene = engine::adopt(new ExtensionScene());
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(scene->initScene());
        return engine::autoreleased(scene);
    }

    static engine::LayerColor* square(uint8_t r, uint8_t g, uint8_t b) {
        return engine::LayerColor::create(engine::Color4B{r, g, b, 255}, 100, 100);
    }
};

TEST_F(LayersTest, DrawBackgroundThenContentThenUIWhateverTheOrderOfAdding) {
    ExtensionScene* scene = makeScene();
    engine::LayerColor* ui = square(255, 0, 0);
    // The layers are filled from the top down, the reverse of the drawing order, so order of
    // adding cannot produce the right result by chance.
    scene->addChildToUILayer(ui);
    engine::LayerColor* content = square(0, 255, 0);
    scene->getContentLayer()->addChild(content);
    scene->addChildToBgLayer(square(0, 0, 255));
    show(scene);

    EXPECT_EQ(scene->getBgLayer()->getZOrder(), 10);
    EXPECT_EQ(scene->getContentLayer()->getZOrder(), 20);
    EXPECT_EQ(scene->getUILayer()->getZOrder(), 90);
    // All three squares cover this point. Hiding the topmost each time uncovers the next: red,
    // then green, then blue.
    EXPECT_EQ(pixelAt({50, 50}), (engine::Color4B{255, 0, 0, 255}));
    ui->setVisible(false);
    EXPECT_EQ(pixelAt({50, 50}), (engine::Color4B{0, 255, 0, 255}));
    content->setVisible(false);
    EXPECT_EQ(pixelAt({50, 50}), (engine::Color4B{0, 0, 255, 255}));
}

TEST_F(LayersTest, TheContentLayerIsTransparentAndSharesTheScenesCoordinates) {
    ContentLayer* layer = ContentLayer::create();
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
    // With opacity 0 the colour checked below is stored but not seen.
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getColor(), (engine::Color3B{150, 100, 200}));
    EXPECT_EQ(layer->getContentSize(), engine::Director::getInstance()->getWinSize());
}

// Dresses a plain node instead of a scene, so its children are just what the dressing put there
// and can be counted.
class DressingTest : public LayersTest {
protected:
    static constexpr int kTop = 23;

    void SetUp() override {
        LayersTest::SetUp();
        parent = engine::Node::create();
        holder = parent;
    }

    // Makes a component by hand with one texture for each name, so a test can choose the number of
    // layers and include a picture that does not exist.
    static ComponentInfo top(std::vector<std::string> layers, float scale = 1) {
        ComponentInfo info;
        info.ID = 77;
        info.CategoryID = kTop;
        info.Scale = scale;
        int z = 30;
        // A braced list is evaluated from left to right, so z has already gone up when the
        // position is worked out: the first layer gets z order 30 and x 310, the second 31 and
        // 320.
        for (const std::string& name : layers)
            info.textures.push_back({name, z++, engine::Vec2(10.0f * z, 5)});
        return info;
    }

    void dress(const ComponentInfo& info) {
        // Model 2 selects the folder 02. Placing the sprites is left to the callback, which here
        // uses the texture's own position.
        ExtensionScene::dressModel(parent, info, 2,
                                   [](engine::Sprite* sprite, const ComponentTexture& texture) {
                                       sprite->setPosition(texture.Position);
                                   });
    }

    engine::Texture2D* texture(int tag) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(parent->getChildByTag(tag));
        // Null can mean a missing child, a child that is not a sprite or a sprite without a
        // picture.
        return sprite ? sprite->getTexture() : nullptr;
    }

    static engine::Texture2D* picture(const std::string& name) {
        // Fetched through the texture cache, so that a picture already loaded by the dressing can
        // be compared by pointer.
        return engine::TextureCache::getInstance().addImage(
            Util::getContentFilePath("top/02/" + name + ".png"));
    }

    // A plain pointer for the calls; the holder next to it is what keeps the node alive during the
    // test.
    engine::Node* parent = nullptr;
    engine::RefPtr<engine::Node> holder;
};

TEST_F(DressingTest, PathsFollowTheCategoryTheModelFolderAndTheLayer) {
    // The model number is padded to two digits for the folder, so 2 becomes 02.
    EXPECT_EQ(ExtensionScene::modelPicturePath("N", 2, "T"), "N/02/T.png");
    EXPECT_EQ(ExtensionScene::modelPicturePath("top", 4, "top_03"), "top/04/top_03.png");
}

TEST_F(DressingTest, DressingACategoryAgainReplacesAllItsLayers) {
    dress(top({"top_01", "top_02", "top_03"}, 0.5f));
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    dress(top({"top_04"}));

    // Two of the three old layers have no successor, so a count of one shows that they were
    // cleared and not just replaced one by one.
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(texture(kTop), picture("top_04"));
    auto* sprite = parent->getChildByTag(kTop);
    EXPECT_EQ(sprite->getZOrder(), 30);
    // The layers before had scale 0.5, which must not carry over.
    EXPECT_FLOAT_EQ(sprite->getScale(), 1);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(310, 5));
}

TEST_F(DressingTest, LayersGetTagsCategoryPlusThousandsZOrdersAndTheComponentsScale) {
    dress(top({"top_01", "top_02", "top_03"}, 0.5f));
    for (int k = 0; k < 3; ++k) {
        // The tags are 23, 1023 and 2023, with the z orders 30, 31 and 32 from the component.
        engine::Node* sprite = parent->getChildByTag(kTop + 1000 * k);
        ASSERT_NE(sprite, nullptr) << k;
        EXPECT_EQ(sprite->getZOrder(), 30 + k);
        EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f);
        EXPECT_EQ(texture(kTop + 1000 * k), picture("top_0" + std::to_string(k + 1)));
    }
}

TEST_F(DressingTest, ClearingStopsAtTheFirstMissingTag) {
    engine::Node* far = engine::Sprite::create();
    parent->addChild(engine::Sprite::create(), 0, kTop);
    // Tag 1023 is left out on purpose. Clearing goes up in thousands and ends at that gap, so the
    // sprite at 2023 is never reached.
    parent->addChild(far, 0, kTop + 2000);
    dress(top({"top_02"}));

    EXPECT_EQ(parent->getChildByTag(kTop + 2000), far);
    EXPECT_EQ(texture(kTop), picture("top_02"));
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(DressingTest, AMissingPictureKeepsItsTagSoTheNextDressingClearsTheLaterLayers) {
    // The middle layer fails to load but must still occupy tag 1023. If it did not, the next
    // dressing would stop clearing there and leave top_03 behind at 2023.
    dress(top({"top_01", "no_such_layer", "top_03"}));
    EXPECT_EQ(linesWith("cannot load top/02/no_such_layer.png"), 1u);
    dress(top({"top_04"}));
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(DressingTest, AnUnknownCategoryLeavesAnEmptyEntryAndAddsNothingVisible) {
    ComponentInfo info = top({"top_01"});
    info.CategoryID = 999;
    dress(info);
    // Counted before the entry is read, because the brackets in the next line would create a
    // missing entry themselves.
    ASSERT_EQ(categories.count(999), 1u);
    EXPECT_EQ(categories[999].Name, "");
    EXPECT_EQ(texture(999), nullptr);
}

// A dressable scene that records what its own onDress received.
class RecordingScene : public ExtensionScene {
public:
    void onDress(ComponentInfo info) override { received.push_back(info); }
    using ExtensionScene::onDress;
    std::vector<ComponentInfo> received;
};

TEST_F(LayersTest, DressingByNumberReachesTheScenesOwnVersion) {
    RecordingScene scene;
    ASSERT_TRUE(scene.initScene());
    // Called through the base type with a number: the base looks up component 2 and must hand it
    // to the override by virtual dispatch.
    static_cast<ExtensionScene&>(scene).onDress(2);
    ASSERT_EQ(scene.received.size(), 1u);
    EXPECT_EQ(scene.received[0].ID, 2);
    EXPECT_EQ(scene.received[0].CategoryID, 11);
    EXPECT_EQ(scene.received[0].textures.size(),
              DataManager::sharedDataManager()->getComponentInfo(2).textures.size());
}

// Two modal layers side by side, each with one item in its forwarding menu.
class ModalTest : public LayersTest {
protected:
    struct Modal : public ExtensionLayer {
        // The counter is captured by reference and so has to outlive the item; the fixture's own
        // members are used for that.
        static Modal* make(float x, int& fired) {
            auto* layer = engine::autoreleased(engine::adopt(new Modal()));
            layer->initWithColor(engine::Color4B{0, 0, 0, 0});
            auto* item = engine::MenuItem::create([&fired](engine::Ref*) { ++fired; });
            item->setContentSize(engine::Size(100, 100));
            item->setPosition(x, 500);
            layer->getMenu()->addChild(item);
            return layer;
        }
    };

    void SetUp() override {
        LayersTest::SetUp();
        ExtensionScene* scene = makeScene();
        auto* behind = engine::MenuItem::create([this](engine::Ref*) { ++firedBehind; });
        // This item covers the whole screen beneath both modal layers, so a touch that gets
        // through anywhere raises firedBehind.
        behind->setContentSize(engine::Size(640, 1137));
        behind->setPosition(320, 568);
        engine::Menu* menu = engine::Menu::createWithItem(behind);
        // At the origin, item positions are the same as scene coordinates.
        menu->setPosition(0, 0);
        scene->addChildToUILayer(menu);
        scene->addChildToUILayer(Modal::make(100, firedA));
        scene->addChildToUILayer(Modal::make(400, firedB));
        show(scene);
    }

    int firedA = 0, firedB = 0, firedBehind = 0;
};

TEST_F(ModalTest, ASecondTouchDuringTheFirstReachesNoMenu) {
    // Finger 0 presses the left item and stays down. Finger 1 then tries the other layer's item
    // and finger 2 the same item again, and neither may fire anything.
    app->touchDown(0, {100, 500});
    app->touchDown(1, {400, 500});
    app->touchUp(1, {400, 500});
    app->touchDown(2, {100, 500});
    app->touchUp(2, {100, 500});
    EXPECT_EQ(firedA + firedB, 0);

    // The first finger still owns its press after the others have come and gone, so lifting it
    // fires once.
    app->touchUp(0, {100, 500});
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 0);
    tap({400, 500});
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedBehind, 0);
    tap({100, 500}); // nothing is left held: the next tap fires again
    EXPECT_EQ(firedA, 2);
}

TEST_F(ModalTest, ACancelledTouchLetsThePressedItemGoWithoutFiring) {
    app->touchDown(0, {100, 500});
    app->touchCancel(0);
    EXPECT_EQ(firedA, 0);
    // A press that was not let go by the cancel would leave the layer busy, and this tap would not
    // fire.
    tap({100, 500});
    EXPECT_EQ(firedA, 1);
}

TEST_F(ModalTest, TouchesOutsideEveryItemAreSwallowed) {
    // This point is clear of both items but lies over the large one behind, which must not receive
    // the touch.
    tap({600, 1000});
    tap({100, 500});
    EXPECT_EQ(firedBehind, 0);
    EXPECT_EQ(firedA, 1);
}

} // namespace
