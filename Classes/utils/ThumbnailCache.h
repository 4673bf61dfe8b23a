// Small pictures of the album's photos, made once and kept in the data folder. Each is a JPEG named after the
// photo's path, size and modification time and the thumbnail box, so a changed photo gets a new one and the
// old one goes at the next prune. A photo that cannot be shown (damaged, empty, too large) is remembered
// the same way, with the reason, so it is not decoded again at every opening.
#pragma once

#include "Classes/utils/AlbumPhoto.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Image;
} // namespace engine

class ThumbnailCache {
public:
    // Photo files larger than this are not read at all.
    static constexpr int64_t kMaxPhotoBytes = 64 << 20;
    // A kept thumbnail is a small JPEG, a kept reason one line.
    static constexpr size_t kMaxThumbnailBytes = 1u << 20;
    static constexpr size_t kMaxReasonBytes = 4096;

    // `folder` ends with "/" and is created when needed; thumbnails fit maxWidth x maxHeight pixels.
    ThumbnailCache(std::string folder, int maxWidth, int maxHeight);

    // The photo's thumbnail, made and kept when it is not kept yet; null when the photo cannot be shown
    // (one log line naming it and why).
    engine::RefPtr<engine::Image> thumbnail(const AlbumPhoto& photo);
    // True when the thumbnail (or the reason there is none) is kept for the photo as it is now.
    bool isKept(const AlbumPhoto& photo) const;
    // Removes every kept thumbnail that belongs to none of `photos`.
    void prune(const std::vector<AlbumPhoto>& photos);
    // Removes the photo's thumbnail (the photo is being deleted).
    void forget(const AlbumPhoto& photo);

    const std::string& getFolder() const { return _folder; }
    // The file name a photo's thumbnail is kept under.
    std::string keyOf(const AlbumPhoto& photo) const;

private:
    engine::RefPtr<engine::Image> make(const AlbumPhoto& photo);
    engine::RefPtr<engine::Image> readKept(const AlbumPhoto& photo, const std::string& key);
    // Remembers that the photo cannot be shown, and why.
    void keepProblem(const std::string& key, const std::string& problem);
    void removeKept(const std::string& file);
    bool ensureFolder();

    // The album makes thumbnails on the work queue's thread while the game thread may prune or forget.
    mutable std::mutex _mutex;
    std::string _folder;
    int _maxWidth, _maxHeight;
    // File names in the folder, read once.
    std::set<std::string> _kept;
    // The folder is made at the first thumbnail kept; a failure is logged once.
    bool _folderTried = false;
    bool _folderMade = false;
};
