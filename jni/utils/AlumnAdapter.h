// Saves a finished picture as a JPEG photo in the device's album folder and tells the player the outcome.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"

#include <functional>
#include <string>

class AlumnAdapter {
public:
    // "Mirthvale 2026-12-25 10-41-03": the local date and time of the given second, so names sort in
    // time order.
    static std::string photoName(double wallSeconds);
    // Where the photos go: "<storage>/Mirthvale/".
    static std::string albumFolder();
    // What the alert says once a photo is saved, and when it is not (the game sets them where the platform
    // names the place in its language); empty: the bridge's own words.
    static void setSavedText(const std::string& text);
    static void setFailedText(const std::string& text);
    // Hears the path the complete photo settled under, or "" when it was not saved.
    using Settled = std::function<void(const std::string& photoPath)>;
    // Never overwrites an earlier photo; the alert says "saved" only once the file is complete and kept
    // (engine::FileUtils::whenKept). True when the photo was written; without a keeper that answers later
    // `onSettled` is called before it returns, after the alert and the storage refresh.
    static bool saveToAlumn(engine::Image* image, const Settled& onSettled = nullptr);
    // Saves the same way without stalling the game: here only the name is chosen; encoding, writing and
    // syncing the file and its folder run on the engine's work queue. The alert, the storage refresh and
    // `onSettled` follow on the game thread once the photo is durable and kept; the image is let go first.
    // It must not change meanwhile.
    static void startSaving(engine::RefPtr<engine::Image> image, Settled onSettled = nullptr);

private:
    struct Photo {
        std::function<std::string(int attempt)> names;
        std::string folder;
        // The first name free when saving began, logged before the outcome is known.
        std::string expected;
    };
    // Chooses the name and logs where the photo is going.
    static Photo nextPhoto();
    // The path the complete photo settled under, or "". Runs on any thread.
    static std::string write(const engine::Image* image, const Photo& photo);
    // The photo at `written` ("" when it could not be written) counts as saved once the platform keeps it.
    static void settle(const std::string& written, const Photo& photo, const Settled& onSettled);
    static void announce(const std::string& path, bool saved, const Photo& photo, const Settled& onSettled);
};
