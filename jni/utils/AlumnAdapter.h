// Saves a finished picture as a JPEG photo in the device's album folder and tells the player the outcome.
#pragma once

namespace engine {
class Image;
} // namespace engine

#include <functional>
#include <string>

class AlumnAdapter {
public:
    // "Mirthvale 2026-12-25 10-41-03": the local date and time of the given second, so names sort in
    // time order.
    static std::string photoName(double wallSeconds);
    // Where the photos go: "<storage>/Mirthvale/".
    static std::string albumFolder();
    // Hears the path the complete photo settled under, or "" when it was not saved.
    using Settled = std::function<void(const std::string& photoPath)>;
    // Never overwrites an earlier photo; the alert says "saved" only once the file is complete. True when the
    // photo was written; `onSettled` is called before it returns, after the alert and the storage refresh.
    static bool saveToAlumn(engine::Image* image, const Settled& onSettled = nullptr);
};
