/*
 * Builds two lookup tables from a property list, category to palette and component ID to drawn
 * colour, and answers which colours an item may take. shared() loads the game's file on first use
 * and hands its root to fromDictionary, which accepts null and then gives empty tables. colourOf
 * and picksFor need both tables: without a drawn colour or a palette they offer nothing. Picks
 * count the kept palette entries from 1, so the order of the entries in the file decides what a
 * pick means.
 */
#include "Classes/data/ItemColours.h"

#include "Classes/Depends/Color4BFromString.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <cstdlib>

namespace {

constexpr const char* kFile = "Database/Colours.plist";

// The colour of an opaque "{r,g,b,255}" text; nothing for any other text.
std::optional<engine::Color3B> opaqueColour(const engine::String* text) {
    if (!text) return std::nullopt;
    const engine::Color4B c = Color4BFromString(text->getCString());
    if (c.a != 255) return std::nullopt;
    return engine::Color3B{c.r, c.g, c.b};
}

std::vector<ItemColours::Swatch> readPalette(const std::string& category, const engine::Array* entries) {
    std::vector<ItemColours::Swatch> palette;
    // The category is still entered with an empty palette, which the lookups treat like an unknown
    // category.
    if (!entries) {
        engine::log("ItemColours: the palette of %s is not a list", category.c_str());
        return palette;
    }
    for (size_t i = 0; i < entries->count(); ++i) {
        const auto* entry = dynamic_cast<const engine::Dictionary*>(entries->objectAtIndex(i));
        const std::optional<engine::Color3B> colour =
            entry ? opaqueColour(entry->stringForKey("colour")) : std::nullopt;
        // The flag must be a real Bool: a missing or differently typed value drops the entry
        // instead of counting as false.
        const auto* strong =
            entry ? dynamic_cast<const engine::Bool*>(entry->objectForKey("strong")) : nullptr;
        if (!colour || !strong) {
            engine::log(
                "ItemColours: colour %zu of %s is left out: it needs a colour and whether it is strong",
                i + 1, category.c_str());
            // Later colours move up: if entry 2 is left out, entry 3 becomes pick 2. The log line
            // counts entries of the file, not picks.
            continue;
        }
        // Tested only when another usable entry turns up, so a palette of exactly 16 is not
        // reported as cut.
        if (palette.size() == ItemColours::kMaxPalette) {
            engine::log("ItemColours: the palette of %s is cut to %zu colours", category.c_str(),
                        ItemColours::kMaxPalette);
            break;
        }
        palette.push_back({*colour, strong->getValue()});
    }
    return palette;
}

// A positive decimal below 2^31 without sign or leading zero.
std::optional<int> componentId(const std::string& key) {
    // Ten digits are the length of 2147483647 and keep atoll far from overflow; "2147483648"
    // passes here and fails the INT32_MAX test. Refusing leading zeros means two different keys
    // cannot name the same ID.
    if (key.empty() || key.size() > 10 || key[0] == '0') return std::nullopt;
    for (char c : key)
        if (c < '0' || c > '9') return std::nullopt;
    const long long id = std::atoll(key.c_str());
    if (id > INT32_MAX) return std::nullopt;
    return static_cast<int>(id);
}

// Two swatches no child tells apart: no channel more than kAlike apart.
constexpr int kAlike = 16;

bool lookAlike(engine::Color3B a, engine::Color3B b) {
    // Each channel is judged alone, not their sum: (100,100,100) and (116,84,100) look alike,
    // (100,100,100) and (117,100,100) do not.
    return std::abs(a.r - b.r) <= kAlike && std::abs(a.g - b.g) <= kAlike && std::abs(a.b - b.b) <= kAlike;
}

} // namespace

const ItemColours& ItemColours::shared() {
    // Initialised by the first call only, so a file that could not be read then is not tried again
    // while the game runs.
    static const ItemColours colours = [] {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(kFile);
        engine::Dictionary* root = engine::Plist::dictionaryFromFile(path);
        if (!root)
            engine::log("ItemColours: no colours in %s, every item keeps its drawn colour", path.c_str());
        return fromDictionary(root);
    }();
    return colours;
}

ItemColours ItemColours::fromDictionary(const engine::Dictionary* root) {
    ItemColours colours;
    const engine::Dictionary* palettes = root ? root->dictionaryForKey("palettes") : nullptr;
    const engine::Dictionary* drawn = root ? root->dictionaryForKey("drawn") : nullptr;
    if (palettes)
        for (const std::string& category : palettes->allKeys())
            colours._palettes[category] = readPalette(category, palettes->arrayForKey(category));
    if (drawn)
        for (const std::string& key : drawn->allKeys()) {
            const std::optional<int> id = componentId(key);
            const std::optional<engine::Color3B> colour = opaqueColour(drawn->stringForKey(key));
            if (id && colour)
                colours._drawn[*id] = *colour;
            else
                engine::log("ItemColours: the drawn colour of item %s is left out", key.c_str());
        }
    return colours;
}

const std::vector<ItemColours::Swatch>& ItemColours::paletteOf(const std::string& category) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Swatch> none;
    const auto found = _palettes.find(category);
    return found == _palettes.end() ? none : found->second;
}

std::optional<engine::Color3B> ItemColours::drawnColour(int componentId) const {
    const auto found = _drawn.find(componentId);
    if (found == _drawn.end()) return std::nullopt;
    return found->second;
}

std::optional<engine::Color3B> ItemColours::colourOf(const std::string& category, int componentId,
                                                     int pick) const {
    const std::vector<Swatch>& palette = paletteOf(category);
    const std::optional<engine::Color3B> drawn = drawnColour(componentId);
    // pick may equal the palette size because picks start at 1: with three colours, pick 3 reads
    // palette[2]. Even pick 0 gives nothing when the category has no palette.
    if (!drawn || palette.empty() || pick < 0 || pick > static_cast<int>(palette.size())) return std::nullopt;
    return pick == 0 ? *drawn : palette[size_t(pick - 1)].colour;
}

std::vector<int> ItemColours::picksFor(const std::string& category, int componentId) const {
    const std::optional<engine::Color3B> drawn = drawnColour(componentId);
    const std::vector<Swatch>& palette = paletteOf(category);
    if (!drawn || palette.empty()) return {};
    std::vector<int> picks{0};
    // Colours passed over keep their numbers: if the second of three looks like the drawn one, the
    // result is {0, 1, 3}. colourOf still accepts pick 2.
    for (size_t k = 0; k < palette.size(); ++k)
        if (!lookAlike(palette[k].colour, *drawn)) picks.push_back(static_cast<int>(k) + 1);
    return picks;
}
