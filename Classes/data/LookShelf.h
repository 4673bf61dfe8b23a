// The twelve places where looks are kept, with a small picture of each, in their own SQLite database in the
// data folder. Every operation opens the file and closes it again, so nothing stays open while the game is
// in the background. A file that is no database is set aside, never deleted, and the shelf starts again.
#pragma once

#include "Classes/data/Look.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LookShelf {
public:
    static constexpr int kPlaces = 12;
    static constexpr const char* kFileName = "looks.sqlite";

    struct Kept {
        Look look;
        // PNG, as the dress scene made it; the caller decodes it and copes when it cannot.
        std::vector<uint8_t> picture;
    };
    using Places = std::array<std::optional<Kept>, kPlaces>;

    // The shelf in the engine's writable folder.
    LookShelf();
    explicit LookShelf(std::string path);

    // What each place holds; empty places and damaged records (one line each) give nothing. A database that
    // cannot be read gives an empty shelf with one line, which ends with `doing`; `unusable` (when given)
    // tells whether the file is still in the way, so nothing could be kept either.
    Places read(const char* doing = "the shelf shows no looks", bool* unusable = nullptr) const;
    // The lowest place that holds nothing, or -1 when all hold a look.
    static int firstFree(const Places& places);
    // Keeps the look in the place, over what was there, in one transaction: after a failure or a crash the
    // place holds the old look or the new one, never a part of either. False with one line.
    bool keep(int place, const Look& look, const std::vector<uint8_t>& picture) const;

    const std::string& path() const { return _path; }

    // Test seam: runs inside keep's transaction after the write, before it commits; false fails it there.
    // nullptr removes it.
    static void setBeforeCommitHook(std::function<bool()> hook);

private:
    std::string _path;
};
