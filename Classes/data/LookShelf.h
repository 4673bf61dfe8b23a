// The twelve places where looks are kept, with a small picture of each, in their own SQLite database in the
// data folder. Every operation opens the file and closes it again, so nothing stays open while the game is
// in the background. A file that is no database is set aside, never deleted, and the shelf starts again.
// A place whose content could not be read is unknown, never free: nothing is kept in it.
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
    // A look's picture is a 120 × 210 PNG of about 40 KB; a larger one was not made by the game.
    static constexpr size_t kMaxPictureBytes = 512 * 1024;
    // Twelve looks with the largest pictures, and the pages replaced ones left free, fit several times over.
    static constexpr uint64_t kMaxFileBytes = 32u << 20;
    // How long a keep waits for another game on the same data folder to finish its write, and a read for
    // it to finish its commit (readers are held up only then), on the game thread.
    static constexpr int kKeepTimeoutMs = 2000;
    static constexpr int kReadTimeoutMs = 250;

    struct Kept {
        Look look;
        // PNG, as the dress scene made it; the caller decodes it and copes when it cannot.
        std::vector<uint8_t> picture;
    };
    using Places = std::array<std::optional<Kept>, kPlaces>;

    // What a read found.
    struct Contents {
        Places places;
        // Places whose content is unknown: the read failed or stopped before them, or their record cannot be
        // read. They are not offered for a new look and never written over.
        std::array<bool, kPlaces> unknown{};
        // The read failed or stopped part way on another game's lock, so reading again soon may tell more.
        bool incomplete = false;

        bool isFree(int place) const { return !places[size_t(place)] && !unknown[size_t(place)]; }
        // The place that holds the look, or -1.
        int find(const Look& look) const;
    };

    enum class Outcome {
        Kept,
        // The look is on the shelf already, in `place`; nothing was written.
        AlreadyKept,
        NoFreePlace,
        // The place no longer holds what the caller saw there (another game wrote it, or it is unknown).
        PlaceChanged,
        Failed,
    };
    struct Keeping {
        Outcome outcome = Outcome::Failed;
        int place = -1;
        explicit operator bool() const { return outcome == Outcome::Kept; }
    };

    // The shelf in the engine's writable folder.
    LookShelf();
    explicit LookShelf(std::string path);

    // What each place holds. A shelf that cannot be read leaves its places unknown with one line, which ends
    // with `doing`; a damaged record leaves its place unknown with one line.
    Contents read(const char* doing = "the shelf shows no looks") const;
    // The lowest free place, or -1 when none is known to be free.
    static int firstFree(const Contents& contents);
    // Keeps the look in the lowest free place, chosen inside the transaction that writes it, so a second game
    // on the same data folder cannot choose it too. A look already on the shelf is not kept again.
    Keeping keepInFreePlace(const Look& look, const std::vector<uint8_t>& picture) const;
    // Keeps the look in the place, in one transaction, only when the place still holds `replacing` (nothing:
    // the place must be free). After a failure or a crash the place holds the old look or the new one, never
    // a part of either. Anything but Kept comes with one line.
    Keeping keep(int place, const Look& look, const std::vector<uint8_t>& picture,
                 const std::optional<Look>& replacing = std::nullopt) const;

    const std::string& path() const { return _path; }

    // Test seam: runs inside a keep's transaction after the write, before it commits; false fails it there.
    // nullptr removes it.
    static void setBeforeCommitHook(std::function<bool()> hook);

private:
    Keeping write(std::optional<int> place, const Look& look, const std::vector<uint8_t>& picture,
                  const std::optional<Look>& replacing) const;

    std::string _path;
};
