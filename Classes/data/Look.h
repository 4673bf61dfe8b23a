// One look of a model: the model, the component worn in each category and the colour it is worn in, and the
// pet with where it stands. Its text is one versioned line without spaces, so it can be kept on its own or
// inside another record (a photo's recipe); the reader refuses anything the writer could not have written.
#pragma once

#include "engine/base/Types.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Look {
    // Version 2 adds colours; a look without any is still written as version 1, as before.
    static constexpr int kVersion = 2;
    // Enough for every category of a model many times over; longer texts are refused unread.
    static constexpr size_t kMaxTextLength = 4096;
    static constexpr size_t kMaxWorn = 64;
    // As many colours as a palette can hold (ItemColours::kMaxPalette).
    static constexpr int kMaxColour = 16;

    struct Pet {
        int componentId = 0;
        // Layout coordinates (what adjustPos takes), so a look comes back in place on any screen shape.
        engine::Vec2 place;
        bool operator==(const Pet&) const = default;
    };

    int model = 0;
    // Category ID to component ID, the pets aside.
    std::map<int, int> worn;
    // Category ID to the colour its component is worn in (a palette pick, 1 to kMaxColour), only for
    // categories worn in another colour than drawn.
    std::map<int, int> colours;
    std::optional<Pet> pet;

    bool operator==(const Look&) const = default;

    // For example "look/1;m=2;w=3:107,5:121;p=130@459.5,740", or with colours "look/2;m=2;w=3:107/4,5:121".
    // Places are written to 1/100 of a unit.
    std::string toText() const;
    // The look, or nothing with one log line that names `what` and the fault.
    static std::optional<Look> fromText(std::string_view text, std::string_view what);

    // What a model wears, the pet's place rounded to 1/100 as toText keeps it.
    static Look of(int model, std::map<int, int> worn, std::optional<Pet> pet);
};
