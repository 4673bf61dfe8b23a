// Asset roots, existence tests, whole-file reads and the writable directory. Relative paths are searched in
// the asset roots in order; absolute paths are used as they are.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

class FileKeeper;

class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    const std::vector<std::string>& getSearchPaths() const { return _roots; }

    bool isFileExist(const std::string& path) const;
    // True when anything is there under the name, a dangling symbolic link included.
    static bool isNameTaken(const std::string& path);
    // True when `path` is a directory afterwards (one line logged when not). Parents are not created; the
    // umask applies.
    static bool createDirectory(const std::string& path);
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // The first existing candidate under the roots; the name unchanged when none exists.
    std::string fullPathForFilename(const std::string& path) const;
    // No file the game reads whole is larger; readers of one kind pass the cap of their kind.
    static constexpr size_t kMaxFileBytes = 64u << 20;
    // The whole file, or nothing when it is missing, unreadable or larger than `maxBytes` (the caller names
    // the file in its log line). `error` says which: no_such_file_or_directory for a missing file,
    // file_too_large (checked from its size, before anything is read) for one over the cap.
    std::optional<std::vector<uint8_t>> getFileData(const std::string& path, std::error_code* error = nullptr,
                                                    size_t maxBytes = kMaxFileBytes) const;
    // A descriptor open for reading (the caller closes it), or -1 with `error` set like getFileData's. Only
    // regular files are opened, and without blocking, so a named pipe never stalls the reader.
    int openRegularFile(const std::string& path, std::error_code* error = nullptr) const;

    // Ends with "/". Created (with parents) when set.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return _writable; }

    // Writes through a temporary file in the same folder, flushed and synced, then renamed over `path`.
    // On failure the temporary file is removed, `path` is left as it was, and one line is logged. New
    // files get the permissions the umask leaves of 0666.
    bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size) const;
    bool writeFileAtomically(const std::string& path, const std::string& data) const {
        return writeFileAtomically(path, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }

    // Writes like writeFileAtomically, but never over anything: the complete file is given the first of
    // nameFor(0), nameFor(1), ... that is free at that very moment (a name held by a dangling symbolic
    // link is not free). Returns the path it took; empty on failure (logged, nothing left behind).
    std::string writeNewFile(const std::function<std::string(int attempt)>& nameFor, const uint8_t* data,
                             size_t size) const;

    // The temporary files that writes interrupted by a crash or a kill left in `folder`: only the names
    // this class makes, only files untouched for `minAge` (a write in progress elsewhere is younger).
    // One line when any were removed; returns how many.
    int removeStaleTemporaries(const std::string& folder, std::chrono::seconds minAge) const;

    // The backend's keeper of the writable folder (none by default: the disk keeps it). The writes above
    // tell it of what they wrote; code that changes files otherwise (a database, a rename, a removal) tells
    // it with the calls below once the change is complete. Game thread, or the only thread writing.
    void setKeeper(FileKeeper* keeper) { _keeper = keeper; }
    void tellWritten(const std::string& path) const;
    void tellRemoved(const std::string& path) const;
    // A rename: the new name written, the old one removed.
    void tellRenamed(const std::string& from, const std::string& to) const;
    // `done(kept)` once the latest write of `path` is kept; at once with true when there is no keeper.
    void whenKept(const std::string& path, std::function<void(bool kept)> done) const;

    // Test seam: consulted for each offset 0..size of a write (size = after the last byte, before the
    // rename); the first offset where it returns true makes the write fail there. nullptr removes it.
    static void setWriteFaultHook(std::function<bool(size_t offset)> hook);

private:
    FileUtils();

    std::vector<std::string> _roots;
    std::string _writable = "./";
    FileKeeper* _keeper = nullptr;
};

} // namespace engine
