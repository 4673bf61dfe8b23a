// The recipe side file of a photo: "<photo>.recipe" beside it in the album folder. Writing never touches the
// photo; reading accepts a recipe only when the share scene can be opened on it exactly as it was.
#pragma once

#include "Classes/data/PhotoRecipe.h"

#include <optional>
#include <string>

class RecipeFile {
public:
    static constexpr const char* kSuffix = ".recipe";

    // "<album>/Mirthvale 2026-12-25 10-41-03.jpg" -> "<album>/Mirthvale 2026-12-25 10-41-03.jpg.recipe".
    static std::string pathFor(const std::string& photoPath);

    // Once the photo is complete under `photoPath`: ties the recipe to that file (its size and hash) and
    // writes it atomically. False with one log line; the photo is left as it is either way.
    static bool write(const std::string& photoPath, PhotoRecipe recipe);

    // The recipe of the photo, checked through: undamaged, this version, written for exactly this photo
    // file, taken on a screen of today's size, and everything it names still in the game. Otherwise nothing,
    // with one log line: the photo is then a plain picture.
    static std::optional<PhotoRecipe> read(const std::string& photoPath);
};
