/*
 * Turns album photos into small images and keeps each result on disk, either as a picture or as a
 * note of why the photo cannot be shown. A file's name is a hash of the photo's path, size,
 * modification time and the thumbnail limits, so a changed photo simply gets a new name. `_kept`
 * mirrors the names in the folder and is asked instead of the disk. `_mutex` guards it and the
 * files: the public methods take the lock, and the private helpers that touch `_kept` expect it
 * held and must not take it again.
 */
#include "Classes/utils/ThumbnailCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace {

constexpr char kPicture[] = ".jpg";
constexpr char kProblem[] = ".none";
constexpr size_t kKeyLength = 16;

// Unsigned overflow wraps by design, and `unsigned char` keeps bytes above 127 from being
// sign-extended. A different hash would orphan every kept file, and the next prune would delete
// them.
uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// Names this cache makes: a key of 16 hex digits and one of its two endings. Nothing else in the folder is
// ever removed.
bool isCacheFile(const std::string& name) {
    if (name.size() <= kKeyLength) return false;
    for (size_t i = 0; i < kKeyLength; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    // The whole rest must match, so sixteen hex digits followed by ".jpg.tmp" are refused.
    const std::string ending = name.substr(kKeyLength);
    return ending == kPicture || ending == kProblem;
}

std::set<std::string> cacheFilesIn(const std::string& folder) {
    std::set<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get()))
        if (isCacheFile(entry->d_name)) names.insert(entry->d_name);
    return names;
}

} // namespace

// File names are appended to `folder` directly, so it must end with a slash. A missing folder just
// gives an empty set; it is made at the first save.
ThumbnailCache::ThumbnailCache(std::string folder, int maxWidth, int maxHeight)
    : _folder(std::move(folder)), _maxWidth(maxWidth), _maxHeight(maxHeight), _kept(cacheFilesIn(_folder)) {}

std::string ThumbnailCache::keyOf(const AlbumPhoto& photo) const {
    char key[kKeyLength + 1];
    // The line breaks keep neighbouring fields apart: without them path "a1" with 2 bytes and path
    // "a" with 12 bytes would hash the same text. Zero padding gives the fixed 16 digits that
    // isCacheFile and prune count on.
    std::snprintf(
        key, sizeof key, "%016llx",
        static_cast<unsigned long long>(fnv1a(photo.path + '\n' + std::to_string(photo.bytes) + '\n' +
                                              std::to_string(photo.modifiedNs) + '\n' +
                                              std::to_string(_maxWidth) + 'x' + std::to_string(_maxHeight))));
    return key;
}

// A kept problem counts too: true means an answer is stored, not that there is a picture.
bool ThumbnailCache::isKept(const AlbumPhoto& photo) const {
    const std::string key = keyOf(photo);
    std::lock_guard<std::mutex> lock(_mutex);
    return _kept.count(key + kPicture) || _kept.count(key + kProblem);
}

engine::RefPtr<engine::Image> ThumbnailCache::thumbnail(const AlbumPhoto& photo) {
    const std::string key = keyOf(photo);
    // Held through reading and decoding, so thumbnails are made one at a time and isKept waits
    // meanwhile.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_kept.count(key + kProblem)) {
        // The reason is read for the log only; if it is gone, the photo still counts as one that
        // cannot be shown.
        auto reason = engine::FileUtils::getInstance().getFileData(_folder + key + kProblem, nullptr, kMaxReasonBytes);
        engine::log("ThumbnailCache: %s cannot be shown: %s", photo.path.c_str(),
                    reason ? std::string(reason->begin(), reason->end()).c_str() : "(reason not kept)");
        return nullptr;
    }
    if (_kept.count(key + kPicture))
        if (engine::RefPtr<engine::Image> image = readKept(photo, key)) return image;
    return make(photo);
}

engine::RefPtr<engine::Image> ThumbnailCache::readKept(const AlbumPhoto& photo, const std::string& key) {
    const std::string file = _folder + key + kPicture;
    auto bytes = engine::FileUtils::getInstance().getFileData(file, nullptr, kMaxThumbnailBytes);
    auto image = engine::adopt(new engine::Image());
    std::string error = "cannot be read";
    if (bytes && image->initWithImageDataFitting(bytes->data(), bytes->size(), _maxWidth, _maxHeight, error))
        return image;
    engine::log("ThumbnailCache: the thumbnail of %s is damaged (%s); made again", photo.path.c_str(),
                error.c_str());
    // Dropping the file and its entry lets thumbnail() go on to make() and save afresh.
    removeKept(key + kPicture);
    return nullptr;
}

engine::RefPtr<engine::Image> ThumbnailCache::make(const AlbumPhoto& photo) {
    std::string problem;
    auto image = engine::adopt(new engine::Image());
    // The listed size is tested first, so empty and oversized photos are turned down without being
    // read.
    if (photo.bytes == 0) {
        problem = "the file is empty";
    } else if (photo.bytes > kMaxPhotoBytes) {
        problem = "the file is too large (" + std::to_string(photo.bytes) + " bytes)";
    } else if (auto bytes = engine::FileUtils::getInstance().getFileData(photo.path, nullptr, kMaxPhotoBytes);
               !bytes) {
        // The test before keepProblem compares this exact text, so both must change together.
        problem = "the file cannot be read";
    } else if (!image->initWithImageDataFitting(bytes->data(), bytes->size(), _maxWidth, _maxHeight,
                                                problem)) {
        // The prefix also leaves `problem` non-empty if the decoder gave no reason, and an empty
        // `problem` is what counts as success below.
        problem = "the picture is damaged: " + problem;
    }
    const std::string key = keyOf(photo);
    if (!problem.empty()) {
        engine::log("ThumbnailCache: %s cannot be shown: %s", photo.path.c_str(), problem.c_str());
        // A photo that vanished may come back; only a file that is there is judged for good.
        if (problem != "the file cannot be read") keepProblem(key, problem);
        return nullptr;
    }
    // saveToFile logs its own failure; the thumbnail is shown all the same and made again next time.
    if (ensureFolder() && image->saveToFile(_folder + key + kPicture)) _kept.insert(key + kPicture);
    return image;
}

// The name enters `_kept` only after the write succeeded; otherwise the photo is tried again next
// time.
void ThumbnailCache::keepProblem(const std::string& key, const std::string& problem) {
    if (ensureFolder() &&
        engine::FileUtils::getInstance().writeFileAtomically(_folder + key + kProblem, problem))
        _kept.insert(key + kProblem);
}

// `photos` must be the whole album: the files of any photo left out are deleted, and an empty list
// clears the cache.
void ThumbnailCache::prune(const std::vector<AlbumPhoto>& photos) {
    std::unordered_set<std::string> wanted;
    wanted.reserve(photos.size());
    for (const AlbumPhoto& photo : photos) wanted.insert(keyOf(photo));
    std::lock_guard<std::mutex> lock(_mutex);
    // A copy, because removeKept erases from `_kept` during the loop.
    const std::set<std::string> all = _kept;
    for (const std::string& file : all)
        if (!wanted.count(file.substr(0, kKeyLength))) removeKept(file);
}

// `photo` must carry the size and modification time the thumbnail was made with, or the key names
// other files.
void ThumbnailCache::forget(const AlbumPhoto& photo) {
    const std::string key = keyOf(photo);
    std::lock_guard<std::mutex> lock(_mutex);
    removeKept(key + kPicture);
    removeKept(key + kProblem);
}

void ThumbnailCache::removeKept(const std::string& file) {
    if (::unlink((_folder + file).c_str()) == 0 || errno == ENOENT)
        engine::FileUtils::getInstance().tellRemoved(_folder + file);
    else
        engine::log("ThumbnailCache: cannot remove %s%s: %s", _folder.c_str(), file.c_str(),
                    std::strerror(errno));
    // Erased even when unlink failed, so this object treats the file as gone; a cache constructed
    // later finds it in the folder again.
    _kept.erase(file);
}

// Tried once per object, so a failure is logged once and nothing is saved afterwards. mkdir makes
// only the last folder of the path, so its parent must exist.
bool ThumbnailCache::ensureFolder() {
    if (_folderTried) return _folderMade;
    _folderTried = true;
    _folderMade = ::mkdir(_folder.c_str(), 0777) == 0 || errno == EEXIST;
    if (!_folderMade)
        engine::log("ThumbnailCache: cannot make %s: %s; thumbnails are not kept", _folder.c_str(),
                    std::strerror(errno));
    return _folderMade;
}
