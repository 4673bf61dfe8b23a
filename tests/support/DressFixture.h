// The dress scene on the real catalogue and pictures, driven by taps where a child would tap: the category
// buttons, the icons of the open bar, the tool buttons and the dialog's buttons.
#pragma once

#include "Classes/ContentLayer.h"
#include "Classes/DressScene.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/GridView.h"
#include "Classes/Layer/TableView.h"
#include "Classes/data/DataManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TableViewCell.h"
#include "tests/support/GameFixture.h"

#include <cstdint>
#include <string>
#include <vector>

class DressFixture : public GameFixture {
protected:
    DressScene* open(int model) {
        show(DressScene::scene(model));
        DressScene* scene = running<DressScene>();
        EXPECT_NE(scene, nullptr) << "no dress scene for model " << model;
        return scene;
    }

    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }

    // Where adjustPos puts a layout point on this surface.
    static engine::Vec2 layout(DressScene* scene, engine::Vec2 point) {
        engine::Node* probe = engine::Node::create();
        scene->adjustPos(probe, point.x, point.y);
        return probe->getPosition();
    }

    // Taps the button of the category at bar index i, which must be in sight.
    void tapCategory(DressScene* scene, unsigned i) {
        engine::TableViewCell* cell = scene->getCategoryBar()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << "category " << i << " is not in sight";
        ASSERT_FALSE(cell->getChildren().empty());
        const engine::Node* content = cell->getChildren()[0];
        ASSERT_FALSE(content->getChildren().empty()) << "category " << i << " has no button";
        tap(centreOf(content->getChildren()[0]));
    }

    void tapIcon(DressScene* scene, int k) {
        const auto& items = scene->getIconBar()->getMenu()->getChildren();
        ASSERT_LT(size_t(k), items.size()) << "icon " << k << " is not in the bar";
        tap(centreOf(items[k]));
    }

    // Opens the category at bar index i (when its bar is not showing) and picks its k-th icon.
    void pick(DressScene* scene, unsigned i, int k) {
        if (!scene->getIconPanel()->isVisible() || scene->getLastCategoryIndex() != int(i))
            tapCategory(scene, i);
        ASSERT_TRUE(scene->getIconPanel()->isVisible());
        tapIcon(scene, k);
    }

    void tapNext(DressScene* scene) { tap(centreOf(scene->getToolMenu()->getChildren()[1])); }

    static engine::Sprite* worn(DressScene* scene, int tag) {
        return dynamic_cast<engine::Sprite*>(scene->getContentLayer()->getChildByTag(tag));
    }

    static engine::Texture2D* contentTexture(const std::string& path) {
        engine::Sprite* sprite = Util::getContentSprite(path);
        return sprite ? sprite->getTexture() : nullptr;
    }

    // The layer's picture in the colour she wears the component in: drawn, or recoloured.
    static engine::Texture2D* shownPicture(DressScene* scene, const ComponentInfo& info, size_t k) {
        const std::string name = categories[info.CategoryID].Name;
        const std::string path =
            ExtensionScene::modelPicturePath(name, scene->getModel(), info.textures[k].ImageName);
        const auto colour = scene->getWornColours().find(info.CategoryID);
        if (colour == scene->getWornColours().end()) return contentTexture(path);
        const std::optional<Recolouring::Request> request =
            DressScene::colourRequest(path, name, info.ID, colour->second);
        return request ? Recolouring::getInstance().cached(*request) : nullptr;
    }

    static int childrenTagged(engine::Node* parent, int tag) {
        int n = 0;
        for (engine::Node* child : parent->getChildren()) n += child->getTag() == tag;
        return n;
    }

    // Every layer of the component sits on the model under its tag, picture, place and z-order.
    void expectWears(DressScene* scene, int componentId) {
        const ComponentInfo info = DataManager::sharedDataManager()->getComponentInfo(componentId);
        ASSERT_FALSE(info.textures.empty()) << "component " << componentId << " is not in the catalogue";
        const std::string name = categories[info.CategoryID].Name;
        for (size_t k = 0; k < info.textures.size(); ++k) {
            const ComponentTexture& t = info.textures[k];
            const int tag = info.CategoryID + 1000 * int(k);
            SCOPED_TRACE("component " + std::to_string(componentId) + ", layer " + t.ImageName);
            engine::Sprite* sprite = worn(scene, tag);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(childrenTagged(scene->getContentLayer(), tag), 1);
            EXPECT_EQ(sprite->getTexture(), shownPicture(scene, info, k));
            const engine::Vec2 at = layout(scene, t.Position);
            EXPECT_NEAR(sprite->getPosition().x, at.x, 0.01);
            EXPECT_NEAR(sprite->getPosition().y, at.y, 0.01);
            EXPECT_EQ(sprite->getZOrder(), t.ZOrder);
        }
    }

    std::vector<Dialog*> dialogsOf(DressScene* scene) const {
        std::vector<Dialog*> found;
        for (engine::Node* child : scene->getUILayer()->getChildren())
            if (auto* dialog = dynamic_cast<Dialog*>(child)) found.push_back(dialog);
        return found;
    }

    // Lets the dialog pop in, taps its positive or negative button where it has settled, lets it shrink away.
    void answer(Dialog* dialog, bool positive) {
        app->advance(0.5);
        const intptr_t wanted = positive ? Dialog::kPositiveTag : Dialog::kNegativeTag;
        for (engine::Node* button : dialog->getMenu()->getChildren()) {
            if (reinterpret_cast<intptr_t>(button->getUserData()) != wanted) continue;
            tap(centreOf(button));
            app->advance(0.6);
            return;
        }
        ADD_FAILURE() << "the dialog has no " << (positive ? "positive" : "negative") << " button";
    }

    size_t wordsPlayed() const {
        const auto& all = engine::AudioEngine::getInstance().requests();
        return std::count_if(all.begin(), all.end(), [](const engine::AudioEngine::Request& r) {
            return r.kind == "effect" && r.path.rfind("Sounds/word/", 0) == 0;
        });
    }
};
