// The colours clothes and hair can be given: each recolourable category's palette and each item's drawn
// colour, from Database/Colours.plist. A pick is 0 for the drawn colour, k for the palette's k-th colour.
#pragma once

#include "engine/base/Types.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

class ItemColours {
public:
    struct Swatch {
        engine::Color3B colour;
        // A surprise outfit takes at most one strong colour.
        bool strong = false;
        bool operator==(const Swatch&) const = default;
    };
    // More than any palette the game ships; a longer one is cut with one log line.
    static constexpr size_t kMaxPalette = 16;

    // Read once from the game's file; a file that cannot be read leaves every item in its drawn colour.
    static const ItemColours& shared();
    // The table of a property list's root (Database/Colours.plist's layout); entries it cannot use are left
    // out with one log line each.
    static ItemColours fromDictionary(const engine::Dictionary* root);

    // Empty for a category that cannot be recoloured.
    const std::vector<Swatch>& paletteOf(const std::string& category) const;
    std::optional<engine::Color3B> drawnColour(int componentId) const;
    // Pick 0 is the drawn colour, 1 … palette size the palette's; nothing for a pick out of range or an item
    // that cannot be recoloured.
    std::optional<engine::Color3B> colourOf(const std::string& category, int componentId, int pick) const;
    // The picks a swatch row offers for the item: 0, then every palette colour but those that look like the
    // drawn one (no channel more than 16 apart).
    std::vector<int> picksFor(const std::string& category, int componentId) const;

private:
    std::map<std::string, std::vector<Swatch>> _palettes;
    std::map<int, engine::Color3B> _drawn;
};
