// The layered scene every game scene is built on: background (z 10), content (z 20) and UI (z 90) layers,
// plus the dressing convention that turns one catalogue component into sprites on a model.
#pragma once

#include "Classes/data/ComponentInfo.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

class ContentLayer;
namespace engine {
class Layer;
class Sprite;
} // namespace engine

class ExtensionScene : public engine::Scene {
public:
    static constexpr int kBgLayerZOrder = 10;
    static constexpr int kContentLayerZOrder = 20;
    static constexpr int kUILayerZOrder = 90;
    // Tags cat + kTagStride * k hold texture k of the component of category cat.
    static constexpr int kTagStride = 1000;

    // Places one layer's sprite on the model from the texture's position; the dress scene decides how.
    using Positioner = std::function<void(engine::Sprite* sprite, const ComponentTexture& texture)>;

    ExtensionScene() = default;

    // Initialises the engine scene, then creates the background, UI and content layers in that order.
    virtual bool initScene();
    // The node's own z-order and tag.
    void addChildToBgLayer(engine::Node* node);
    void addChildToUILayer(engine::Node* node);

    virtual void onDress(ComponentInfo info);
    // Fetches the component and passes it to onDress(ComponentInfo) through the virtual slot.
    virtual void onDress(int componentId);

    engine::Layer* getBgLayer() const { return _bgLayer; }
    engine::Layer* getUILayer() const { return _uiLayer; }
    ContentLayer* getContentLayer() const { return _contentLayer; }

    // The dressing convention: removes the category's sprites (tags cat, cat + 1000, ... up to the first
    // missing tag) from `modelParent`, then adds one sprite per texture of `info`, picture
    // "<category name>/0<model>/<texture>.png" from the Content root, scaled by the component's scale, at
    // the texture's z-order. A picture that cannot be loaded becomes an empty sprite under its tag.
    static void dressModel(engine::Node* modelParent, const ComponentInfo& info, int model,
                           const Positioner& place);
    // "N/02/T.png" for category N, model 2 and texture T.
    static std::string modelPicturePath(const std::string& categoryName, int model,
                                        const std::string& texture);

protected:
    // The UI picture placed by placeBackdrop and added to the background layer; a picture that cannot be
    // loaded adds nothing (one log line).
    void addCentredBackdrop(const std::string& picture);
    // Centres `backdrop` on the background layer, enlarged (aspect kept) where it would leave part of the
    // layer uncovered, as on surfaces taller or wider than the picture.
    void placeBackdrop(engine::Node* backdrop) const;

    // Children of the scene; they live as long as it does.
    engine::Layer* _bgLayer = nullptr;
    engine::Layer* _uiLayer = nullptr;
    ContentLayer* _contentLayer = nullptr;

    // Takes every sprite of the category off `modelParent` (tags cat, cat + 1000, ... up to the first
    // missing).
    static void clearCategory(engine::Node* modelParent, int categoryId);
};
