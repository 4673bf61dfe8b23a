// The recipe side file of a photo: "<photo>.recipe" beside it in the album folder. Writing never touches the
// photo; reading accepts a recipe only when the share scene can be opened on it exactly as it was.
#pragma once

#include "Classes/data/KeptDoodles.h"
#include "Classes/data/PhotoRecipe.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"

#include <optional>
#include <string>
#include <vector>

class RecipeFile {
public:
    static constexpr const char* kSuffix = ".recipe";
    static constexpr const char* kSnapshotSuffix = ".snapshot.png";
    static constexpr const char* kDoodlesSuffix = ".doodles";

    // "<album>/Mirthvale 2026-12-25 10-41-03.jpg" -> "<album>/Mirthvale 2026-12-25 10-41-03.jpg.recipe".
    static std::string pathFor(const std::string& photoPath);
    // "<album>/Mirthvale 2026-12-25 10-41-03.jpg" -> "<album>/Mirthvale 2026-12-25
    // 10-41-03.jpg.snapshot.png": the picture of the dressed model as it was photographed, kept losslessly.
    static std::string snapshotPathFor(const std::string& photoPath);
    // "<photo>.doodles": the doodle canvas and its last undo steps (KeptDoodles).
    static std::string doodlesPathFor(const std::string& photoPath);
    // Every side file a photo may have, to go with it when it goes.
    static std::vector<std::string> sideFilesOf(const std::string& photoPath);

    // Once the photo is complete under `photoPath`: writes the snapshot beside it (when there is one; a
    // stale one is removed when it cannot be written), then ties the recipe and the kept doodles (when there
    // are some) to the photo (its size and hash) and writes them atomically, the doodles first. False with
    // one log line; the photo is left as it is either way. Runs on any thread.
    static bool write(const std::string& photoPath, PhotoRecipe recipe,
                      const engine::Image* snapshot = nullptr, KeptDoodles* doodles = nullptr);

    // The recipe of the photo, checked through: undamaged, this version, written for exactly this photo
    // file, taken on a screen of today's size, and everything it names still in the game. Otherwise nothing,
    // with one log line: the photo is then a plain picture.
    static std::optional<PhotoRecipe> read(const std::string& photoPath);
    // The snapshot kept beside the photo of a recipe read from it, when it reads and has the
    // recipe's frame size; null otherwise (one log line when it is there but unusable).
    static engine::RefPtr<engine::Image> readSnapshot(const PhotoRecipe& recipe);
    // Whether the photo of a recipe read from it has a snapshot, or kept doodles, beside it, usable or not.
    static bool hasSnapshot(const PhotoRecipe& recipe);
    static bool hasDoodles(const PhotoRecipe& recipe);
    // The doodles kept beside the photo of a recipe read from it, when they read and belong to that photo
    // and recipe (its size, hash, frame and actions); nothing otherwise (one log line when they are there
    // but unusable). Runs on any thread.
    static std::optional<KeptDoodles> readDoodles(const PhotoRecipe& recipe);
};
