// One photo of the album folder as the listing found it: where it is, when it was taken, and the size and
// modification time that tell a changed file from the one a thumbnail was made of.
#pragma once

#include <cstdint>
#include <string>

struct AlbumPhoto {
    std::string path; // the full path
    std::string name; // the file name
    int64_t bytes = 0;
    int64_t modifiedNs = 0; // nanoseconds since the epoch
    // Seconds since the epoch: from the name for photos the game named, else the modification time.
    double takenAt = 0;
    // n of a "-n" name, taken when a second photo came within the same second; 0 otherwise.
    int clash = 0;
};
