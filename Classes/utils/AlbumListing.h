// The photos of the album folder, newest first: every file ending in .jpg or .jpeg (any case) that is not
// hidden. Photos the game named ("Mirthvale 2026-12-25 10-41-03.jpg", "..._2.jpg", earlier "...-1.jpg") are
// dated by their name, so a copied or restored photo keeps its place; every other photo (older numbered
// names, pictures put there by other means) by its modification time. Unfinished writes (".tmp-" names) never
// show.
#pragma once

#include "Classes/utils/AlbumPhoto.h"

#include <optional>
#include <string>
#include <vector>

class AlbumListing {
public:
    // A missing folder is an empty album. One that cannot be read (or whose reading stops part way) gives
    // nothing, with one log line: an album whose photos are unknown, not an empty one.
    static std::optional<std::vector<AlbumPhoto>> list(const std::string& folder);

    struct NameTime {
        double seconds;
        int clash;
    };
    // The local time (and clash number) a name of the game says; none for any other name.
    static std::optional<NameTime> timeInName(const std::string& name);
    static bool isPhotoName(const std::string& name);

    // Removes the photo and the files kept beside it (`sideFiles`: full paths; missing ones are fine).
    // False, with one log line, when the photo is still there afterwards.
    static bool remove(const AlbumPhoto& photo, const std::vector<std::string>& sideFiles);
};
