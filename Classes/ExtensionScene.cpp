/*
 * Builds a scene from backdrop, content and UI layers, and dresses a model by stacking sprites on
 * a parent node. The sprites of one category carry tags spaced kTagStride apart from the category
 * ID, and this numbering is the only record of what is worn: dressModel writes it and
 * clearCategory walks it. initScene has to run first, because the other methods add to the layers
 * it creates.
 */
#include "Classes/ExtensionScene.h"

#include "Classes/ContentLayer.h"
#include "Classes/Global.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/Util.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

#include <algorithm>
#include <cstdio>

bool ExtensionScene::initScene() {
    if (!engine::Scene::init()) return false;
    _bgLayer = engine::Layer::create();
    addChild(_bgLayer, kBgLayerZOrder);
    _uiLayer = engine::Layer::create();
    addChild(_uiLayer, kUILayerZOrder);
    _contentLayer = ContentLayer::create();
    addChild(_contentLayer, kContentLayerZOrder);
    return true;
}

void ExtensionScene::addChildToBgLayer(engine::Node* node) {
    if (!_bgLayer) {
        engine::log("ExtensionScene::addChildToBgLayer before initScene");
        return;
    }
    _bgLayer->addChild(node);
}

void ExtensionScene::addChildToUILayer(engine::Node* node) {
    if (!_uiLayer) {
        engine::log("ExtensionScene::addChildToUILayer before initScene");
        return;
    }
    _uiLayer->addChild(node);
}

void ExtensionScene::addCentredBackdrop(const std::string& picture) {
    engine::Sprite* backdrop = Util::getUISprite(picture);
    if (!backdrop) {
        engine::log("ExtensionScene: the backdrop %s is missing", picture.c_str());
        return;
    }
    placeBackdrop(backdrop);
    addChildToBgLayer(backdrop);
}

// Scales the picture to cover the layer, keeping its proportions and never shrinking it. A layer
// of 1000 by 1500 with a picture of 800 by 1000 gives ratios 1.25 and 1.5, so the scale is 1.5 and
// the sides overhang.
void ExtensionScene::placeBackdrop(engine::Node* backdrop) const {
    const engine::Size layer = _bgLayer->getContentSize();
    const engine::Size picture = backdrop->getContentSize();
    backdrop->setPosition(layer.width * 0.5f, layer.height * 0.5f);
    // An empty picture would divide by zero below; it is centred and keeps its scale.
    if (picture.width <= 0 || picture.height <= 0) return;
    backdrop->setScale(std::max({1.0f, layer.width / picture.width, layer.height / picture.height}));
}

void ExtensionScene::onDress(ComponentInfo) {}

// The looked-up component goes to the virtual overload, so a subclass overrides only that one to
// handle both calls.
void ExtensionScene::onDress(int componentId) {
    onDress(DataManager::sharedDataManager()->getComponentInfo(componentId));
}

// Category "hair", model 2 and texture "a" give "hair/02/a.png".
std::string ExtensionScene::modelPicturePath(const std::string& categoryName, int model,
                                             const std::string& texture) {
    char folder[24];
    std::snprintf(folder, sizeof folder, "/0%d", model);
    return categoryName + folder + "/" + texture + ".png";
}

// Removes tags categoryId, categoryId + kTagStride and so on, stopping at the first one absent. A
// gap in the chain would leave the later sprites on the model.
void ExtensionScene::clearCategory(engine::Node* modelParent, int categoryId) {
    for (int k = 0;; ++k) {
        engine::Node* old = modelParent->getChildByTag(categoryId + kTagStride * k);
        if (!old) return;
        modelParent->removeChild(old, true);
    }
}

void ExtensionScene::dressModel(engine::Node* modelParent, const ComponentInfo& info, int model,
                                const Positioner& place) {
    if (!modelParent) {
        engine::log("ExtensionScene::dressModel without a model parent");
        return;
    }
    const int cat = info.CategoryID;
    // A missing ID leaves an empty entry in the map, as a lookup by index does.
    const Category& category = categories[cat];
    // Must come before the loop, since the new sprites reuse the same tags. A component without
    // textures therefore just undresses its category.
    clearCategory(modelParent, cat);
    for (size_t k = 0; k < info.textures.size(); ++k) {
        const ComponentTexture& texture = info.textures[k];
        const std::string path = modelPicturePath(category.Name, model, texture.ImageName);
        engine::Sprite* sprite = Util::getContentSprite(path);
        if (!sprite) {
            // An empty sprite keeps the tag chain whole, so the next dressing still clears the later layers.
            engine::log("ExtensionScene::dressModel cannot load %s", path.c_str());
            sprite = engine::Sprite::create();
        }
        if (place) place(sprite, texture);
        // Set after the positioner has run, so the component's scale replaces any the positioner
        // gave the sprite.
        sprite->setScale(info.Scale);
        modelParent->addChild(sprite, texture.ZOrder, cat + kTagStride * static_cast<int>(k));
    }
}
