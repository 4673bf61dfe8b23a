// Asset roots, existence tests, whole-file reads and the writable directory. Relative paths are searched in
// the asset roots in order; absolute paths are used as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    const std::vector<std::string>& getSearchPaths() const { return _roots; }

    bool isFileExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // The first existing candidate under the roots; the name unchanged when none exists.
    std::string fullPathForFilename(const std::string& path) const;
    // The whole file, or nothing when it is missing or unreadable (the caller names the file in its log
    // line).
    std::optional<std::vector<uint8_t>> getFileData(const std::string& path) const;

    // Ends with "/". Created (with parents) when set.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return _writable; }

    // Writes through a temporary file in the same folder, flushed and synced, then renamed over `path`.
    // On failure the temporary file is removed, `path` is left as it was, and one line is logged.
    bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size) const;
    bool writeFileAtomically(const std::string& path, const std::string& data) const {
        return writeFileAtomically(path, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }

    // Test seam: consulted for each offset 0..size of a write (size = after the last byte, before the
    // rename); the first offset where it returns true makes the write fail there. nullptr removes it.
    static void setWriteFaultHook(std::function<bool(size_t offset)> hook);

private:
    std::vector<std::string> _roots;
    std::string _writable = "./";
};

} // namespace engine
