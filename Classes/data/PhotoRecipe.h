// How a saved photo was made, kept beside it so the share scene can be opened on it again: the screen it was
// taken on, which photo file it belongs to, the look (in the look's own text) and every doodle action in
// order. The byte layout is described, with its version history, in docs/formats.md.
#pragma once

#include "Classes/Depends/DoodleAction.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PhotoRecipe {
    static constexpr uint32_t kVersion = 1;
    // What the game makes in a sitting, far beyond the longest afternoon of doodling. A recipe holding more is
    // refused before it is unpacked into memory, and the game writes none that would be (see excess()).
    static constexpr uint32_t kMaxActions = 20000;
    // A finger held down for minutes, with a mouse that reports a thousand moves a second.
    static constexpr uint32_t kMaxStrokePoints = 200000;
    static constexpr uint32_t kMaxPoints = 1000000;
    // Drawing a recipe again walks its strokes where they cross the frame: at most this many of the frame's
    // diagonals in all, about a thousand strokes scribbled over the whole screen. A photo reopens from the
    // doodles kept beside it; drawing them again (a photo kept before its doodles were, or doodles damaged)
    // takes a frame per diagonal at most, and Back leaves meanwhile.
    static constexpr double kMaxTravelDiagonals = 20000;
    // Every action and point above with room to spare; a larger declared size is refused before anything
    // is unpacked.
    static constexpr uint32_t kMaxBodyBytes = 24u << 20;
    // The packed body of the largest recipe and its header.
    static constexpr uint64_t kMaxFileBytes = kMaxBodyBytes + kMaxBodyBytes / 128 + 4096;

    // The frame in pixels: the doodles are drawn again on a canvas of this size.
    int frameWidth = 0;
    int frameHeight = 0;
    // The photo file the recipe was written for, so that a recipe beside another picture is never used.
    uint64_t photoBytes = 0;
    uint64_t photoHash = 0;
    // Look::toText of the dressed model.
    std::string look;
    std::vector<DoodleAction> actions;
    // The photo the recipe was read for (RecipeFile::read), empty for one made in memory; not part of the
    // recipe's bytes.
    std::string photoPath;

    std::vector<uint8_t> encode() const;
    // The recipe, or nothing with the reason in `fault`: damaged, truncated, another version, or values
    // the writer never writes.
    static std::optional<PhotoRecipe> decode(const uint8_t* data, size_t size, std::string& fault);
    // What the recipe holds beyond what the game makes (the bounds above), or empty.
    std::string excess() const;
    // How far, in pixels, drawing the action again walks its stroke inside a frame of width x height: the
    // part of each move that lies inside it. Magic stamps (one a move, however far apart) and backdrops
    // walk nowhere.
    static double travelOf(const DoodleAction& action, int width, int height);

    // FNV-1a, 64 bits: enough to tell a photo from another, cheap on a few hundred kilobytes.
    static uint64_t hashOf(const uint8_t* data, size_t size);
};
