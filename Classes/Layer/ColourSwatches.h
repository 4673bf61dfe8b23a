// The dress scene's row of round colour swatches for the item she wears in one category: a tap picks its
// colour, and the colour she wears has a ring round it. Pictures: dress/swatch.png (a white disc, tinted),
// dress/ swatch_rim.png over it and dress/swatch_on.png round the chosen one.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Menu;
class MenuItem;
class Sprite;
} // namespace engine

class ColourSwatches : public engine::Node {
public:
    using Picked = std::function<void(int pick)>;
    // Centre to centre; the swatches are a little smaller, so a finger between two still hits one.
    static constexpr float kPitch = 68;

    static ColourSwatches* create(Picked picked);
    using engine::Node::init;

    // One swatch per (pick, colour), left to right and centred on the node; the chosen pick ringed. An empty
    // list hides the row.
    void show(const std::vector<std::pair<int, engine::Color3B>>& swatches, int chosen);
    bool isShowing() const { return isVisible() && !_picks.empty(); }
    int getChosen() const { return _chosen; }
    const std::vector<int>& getPicks() const { return _picks; }
    // The swatch of a pick, or null when the row does not show it.
    engine::MenuItem* itemFor(int pick) const;
    engine::Menu* getMenu() const { return _menu; }

private:
    bool init(Picked picked);
    engine::MenuItem* makeSwatch(int pick, engine::Color3B colour);

    Picked _picked;
    engine::Menu* _menu = nullptr;   // a child
    engine::Sprite* _ring = nullptr; // a child, over the chosen swatch
    std::vector<int> _picks;
    std::vector<engine::MenuItem*> _items; // in the menu
    int _chosen = -1;
};
