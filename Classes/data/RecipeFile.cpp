/*
 * Ties a photo to the side files that let it be reopened, and checks those ties on the way back.
 * Writing stamps the size and hash of the finished photo file into the recipe and the kept
 * doodles, so the photo must be on disk first. Reading stops at the first check that fails and
 * fills in `photoPath` only on success. The snapshot and doodle functions build their paths from
 * that field and give nothing while it is empty. Neither picture is needed for a recipe to be
 * accepted: without them the photo reopens by the slower way.
 */
#include "Classes/data/RecipeFile.h"

#include "Classes/data/DataManager.h"
#include "Classes/data/ItemColours.h"
#include "Classes/data/Look.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The one line of a recipe that cannot be used.
void refuse(const std::string& photoPath, const std::string& why) {
    engine::log("RecipeFile: %s opens as a plain picture: %s", photoPath.c_str(), why.c_str());
}

// A brush is drawn again from its picture; an empty name is the pen's own, always there.
bool brushesThere(const std::vector<DoodleAction>& actions, std::string& missing) {
    // Stops at the first picture that is gone, so `missing` names a single file and is left
    // untouched when the result is true. An empty list of actions passes.
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const DoodleAction& action : actions) {
        for (const std::string* path : {&action.pen.brushPath, &action.pen.secondPath}) {
            if (path->empty() || files.isFileExist(*path)) continue;
            missing = *path;
            return false;
        }
    }
    return true;
}

// Pets are drawn from their own pictures; everything else worn from its picture layers.
bool isComponentOf(DataManager& data, int component, int category, bool layered) {
    // The ID is compared with the one asked for, so an answer describing another component counts
    // as absent. With `layered` false the texture list is not looked at, which lets a pet without
    // layers pass.
    const ComponentInfo info = data.getComponentInfo(component);
    return info.ID == component && info.CategoryID == category && (!layered || !info.textures.empty());
}

// Every component of the look is still in the catalogue, in its category of the look's model; a look put on
// without one of them would not be the photo's. Empty when all are there, else the first one gone.
std::string goneFromCatalogue(const Look& look) {
    // The categories are fetched once, since the worn components and the pet are both checked
    // against this one model's list.
    DataManager& data = *DataManager::sharedDataManager();
    const std::vector<Category> ofModel = data.getCategoryByTag("3", std::to_string(look.model));
    // Gives 0 when nothing matches; the pet check below reads 0 as "this model has no such
    // category".
    const auto categoryOf = [&](const auto& matches) {
        const auto found = std::find_if(ofModel.begin(), ofModel.end(), matches);
        return found == ofModel.end() ? 0 : found->ID;
    };
    for (const auto& [id, component] : look.worn) {
        // A copy: the browser build's clang 14 cannot capture a structured binding.
        const int category = id;
        const auto named =
            std::find_if(ofModel.begin(), ofModel.end(), [&](const Category& c) { return c.ID == category; });
        // The unknown category must be tested first: the colour check below reads `named->Name`,
        // which needs a category that was found.
        if (named == ofModel.end() || !isComponentOf(data, component, category, true))
            return "component " + std::to_string(component);
        // A component without an entry in `colours` has no colour to check. The others are looked
        // up by the category's name together with the component, so a colour known only for
        // another component does not pass.
        const auto colour = look.colours.find(category);
        if (colour != look.colours.end() &&
            !ItemColours::shared().colourOf(named->Name, component, colour->second))
            return "colour " + std::to_string(colour->second) + " of component " + std::to_string(component);
    }
    if (look.pet) {
        const int pets = categoryOf([](const Category& c) { return c.Name == "pet"; });
        if (!pets || !isComponentOf(data, look.pet->componentId, pets, false))
            return "pet " + std::to_string(look.pet->componentId);
    }
    return "";
}

} // namespace

// The suffix goes after the photo's own extension, so a.jpg and a.png get a.jpg.recipe and
// a.png.recipe and never share a side file.
std::string RecipeFile::pathFor(const std::string& photoPath) {
    return photoPath + kSuffix;
}

std::string RecipeFile::snapshotPathFor(const std::string& photoPath) {
    return photoPath + kSnapshotSuffix;
}

std::string RecipeFile::doodlesPathFor(const std::string& photoPath) {
    return photoPath + kDoodlesSuffix;
}

// The names are built without looking at the disk, so a caller must expect some of them not to
// exist. A new kind of side file has to be added here too, or it stays behind when the photo goes.
std::vector<std::string> RecipeFile::sideFilesOf(const std::string& photoPath) {
    return {pathFor(photoPath), snapshotPathFor(photoPath), doodlesPathFor(photoPath)};
}

namespace {

// Without its own snapshot the photo reopens from its look; a picture left there by an earlier photo of
// the same name must not stand in for it.
void writeSnapshot(const std::string& photoPath, const engine::Image& snapshot) {
    const std::string path = RecipeFile::snapshotPathFor(photoPath);
    if (snapshot.saveToFile(path, false)) return;
    // Removal is best effort: the overload with an error code reports a failed delete there
    // instead of throwing, and the photo is kept whatever happens.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    engine::log("RecipeFile: no snapshot beside %s, it reopens from its look", photoPath.c_str());
}

// Without its own doodles the photo reopens by drawing its recipe again; doodles left there by an earlier
// photo of the same name are refused by their photo hash, and removed here all the same.
void writeDoodles(const std::string& photoPath, const KeptDoodles& doodles) {
    const std::string path = RecipeFile::doodlesPathFor(photoPath);
    // Encoded only now, after write() has put the photo's size and hash into `doodles`;
    // readDoodles() turns away doodles whose values differ from the recipe's.
    const std::vector<uint8_t> bytes = doodles.encode();
    if (engine::FileUtils::getInstance().writeFileAtomically(path, bytes.data(), bytes.size())) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    engine::log("RecipeFile: no doodles beside %s, it reopens by drawing them again", photoPath.c_str());
}

} // namespace

bool RecipeFile::write(const std::string& photoPath, PhotoRecipe recipe, const engine::Image* snapshot,
                       KeptDoodles* doodles) {
    // Comes before the checks below, so a false result can still leave a snapshot beside the
    // photo. A snapshot that fails does not change the result.
    if (snapshot) writeSnapshot(photoPath, *snapshot);
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    // The bytes are read back from the disk because read() compares against the file, not against
    // the picture it was encoded from.
    const auto photo = files.getFileData(photoPath);
    if (!photo) {
        engine::log("RecipeFile: no recipe for %s, the photo cannot be read back", photoPath.c_str());
        return false;
    }
    // Asked before anything is stamped or encoded: a recipe over the bounds would be refused when
    // read, so neither it nor its doodles are written.
    const std::string excess = recipe.excess();
    if (!excess.empty()) {
        engine::log("RecipeFile: no recipe for %s, it would hold %s", photoPath.c_str(), excess.c_str());
        return false;
    }
    recipe.photoBytes = photo->size();
    recipe.photoHash = PhotoRecipe::hashOf(photo->data(), photo->size());
    // By the time a new recipe appears, the attempt at its doodles is over. How that attempt went
    // is logged but not returned. The stamp is set in the caller's own object, whereas the recipe
    // is a copy.
    if (doodles) {
        doodles->photoBytes = recipe.photoBytes;
        doodles->photoHash = recipe.photoHash;
        writeDoodles(photoPath, *doodles);
    }
    const std::vector<uint8_t> bytes = recipe.encode();
    // writeFileAtomically logs its own line on failure.
    return files.writeFileAtomically(pathFor(photoPath), bytes.data(), bytes.size());
}

std::optional<PhotoRecipe> RecipeFile::read(const std::string& photoPath) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    std::error_code error;
    // The limit keeps a huge file from being loaded: 25165824 bytes of body, 196608 for packing
    // and 4096 for the header make 25366528. A larger file gets its own reason in the log line.
    const auto bytes = files.getFileData(pathFor(photoPath), &error, PhotoRecipe::kMaxFileBytes);
    if (!bytes) {
        refuse(photoPath, error == std::errc::no_such_file_or_directory ? "it has no recipe"
                          : error == std::errc::file_too_large          ? "its recipe is larger than any recipe"
                                                                        : "its recipe cannot be read");
        return std::nullopt;
    }
    std::string fault;
    std::optional<PhotoRecipe> recipe = PhotoRecipe::decode(bytes->data(), bytes->size(), fault);
    if (!recipe) {
        refuse(photoPath, "its recipe is unusable (" + fault + ")");
        return std::nullopt;
    }
    const auto photo = files.getFileData(photoPath);
    // The size is compared first, so a photo of another length is refused without being hashed. A
    // photo that cannot be read ends in the same refusal.
    if (!photo || photo->size() != recipe->photoBytes ||
        PhotoRecipe::hashOf(photo->data(), photo->size()) != recipe->photoHash) {
        refuse(photoPath, "its recipe was written for another picture");
        return std::nullopt;
    }
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    // The frame size is cut to whole pixels and must match exactly, since strokes are drawn again
    // on a canvas of the recipe's size: a 1920 x 1080 recipe is refused on a 1920 x 1079 frame.
    if (int(frame.width) != recipe->frameWidth || int(frame.height) != recipe->frameHeight) {
        refuse(photoPath, "it was taken on a screen of " + std::to_string(recipe->frameWidth) + " x " +
                              std::to_string(recipe->frameHeight) + " pixels");
        return std::nullopt;
    }
    std::string missing;
    if (!brushesThere(recipe->actions, missing)) {
        refuse(photoPath, "its brush " + missing + " is no longer in the game");
        return std::nullopt;
    }
    // The look's reader names the photo in its own line.
    const std::optional<Look> look = Look::fromText(recipe->look, "the recipe of " + photoPath);
    if (!look) return std::nullopt;
    // Comes last because it needs the parsed look: the model in it decides which categories the
    // components are searched in.
    const std::string gone = goneFromCatalogue(*look);
    if (!gone.empty()) {
        refuse(photoPath, "its " + gone + " is no longer in the catalogue");
        return std::nullopt;
    }
    // Set only once every check has passed; this is what lets the functions below find the
    // snapshot and the doodles.
    recipe->photoPath = photoPath;
    return recipe;
}

engine::RefPtr<engine::Image> RecipeFile::readSnapshot(const PhotoRecipe& recipe) {
    // Asked first so that a photo without a snapshot gives null with no log line; only one that is
    // there but unusable is reported.
    if (!hasSnapshot(recipe)) return nullptr;
    const std::string path = snapshotPathFor(recipe.photoPath);
    engine::RefPtr<engine::Image> snapshot = engine::adopt(new engine::Image());
    // Width and height are read only after the file has loaded. Both must equal the recipe's
    // frame, because the snapshot stands in for the dressed model at that size.
    if (!snapshot->initWithImageFile(path) || snapshot->getWidth() != recipe.frameWidth ||
        snapshot->getHeight() != recipe.frameHeight) {
        engine::log("RecipeFile: the snapshot %s is unusable, the photo reopens from its look", path.c_str());
        return nullptr;
    }
    return snapshot;
}

bool RecipeFile::hasSnapshot(const PhotoRecipe& recipe) {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no snapshot instead of
    // throwing.
    return !recipe.photoPath.empty() && std::filesystem::exists(snapshotPathFor(recipe.photoPath), error);
}

bool RecipeFile::hasDoodles(const PhotoRecipe& recipe) {
    std::error_code error;
    return !recipe.photoPath.empty() && std::filesystem::exists(doodlesPathFor(recipe.photoPath), error);
}

std::optional<KeptDoodles> RecipeFile::readDoodles(const PhotoRecipe& recipe) {
    if (!hasDoodles(recipe)) return std::nullopt;
    const std::string path = doodlesPathFor(recipe.photoPath);
    // Logs the reason and yields the empty result, so each failed check below is a single return.
    const auto unusable = [&](const std::string& why) {
        engine::log("RecipeFile: the doodles %s are unusable (%s), they are drawn again", path.c_str(),
                    why.c_str());
        return std::nullopt;
    };
    std::error_code error;
    // The size limit is worked out from the recipe's frame, so it differs from screen to screen,
    // unlike the fixed one for recipes.
    const auto bytes = engine::FileUtils::getInstance().getFileData(
        path, &error, KeptDoodles::maxFileBytes(recipe.frameWidth, recipe.frameHeight));
    if (!bytes)
        return unusable(error == std::errc::file_too_large ? "larger than any" : "they cannot be read");
    std::string fault;
    std::optional<KeptDoodles> doodles = KeptDoodles::decode(bytes->data(), bytes->size(), fault);
    if (!doodles) return unusable(fault);
    // Size and hash tie the doodles to the photo, the count ties them to the recipe: doodles kept
    // after 12 actions are refused for a recipe of 13, even when the photo matches.
    if (doodles->photoBytes != recipe.photoBytes || doodles->photoHash != recipe.photoHash ||
        doodles->actionCount != recipe.actions.size())
        return unusable("kept for another photo");
    return doodles;
}
