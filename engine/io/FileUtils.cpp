// Asset lookup in the search roots, whole-file reads, and atomic writes into the writable directory.
#include "engine/io/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::function<bool(size_t)>& faultHook() {
    static std::function<bool(size_t)> hook;
    return hook;
}

std::string withSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// How many bytes the write may put down before the injected fault; `size` when there is none.
size_t faultOffset(size_t size, bool& faulted) {
    faulted = false;
    if (!faultHook()) return size;
    for (size_t offset = 0; offset <= size; ++offset) {
        if (faultHook()(offset)) {
            faulted = true;
            return offset;
        }
    }
    return size;
}

bool writeAll(FILE* file, const uint8_t* data, size_t size) {
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& roots) {
    _roots.clear();
    for (const std::string& root : roots) addSearchPath(root);
}

void FileUtils::addSearchPath(const std::string& root) {
    _roots.push_back(withSlash(root));
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    return isRegularFile(fullPathForFilename(path));
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty() || isAbsolutePath(path)) return path;
    for (const std::string& root : _roots) {
        std::string candidate = root + path;
        if (isRegularFile(candidate)) return candidate;
    }
    return path;
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    if (!isRegularFile(full)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writable = withSlash(dir.empty() ? "./" : dir);
    std::error_code ec;
    std::filesystem::create_directories(_writable, ec);
    if (ec)
        log("FileUtils: cannot create the writable directory %s: %s", _writable.c_str(),
            ec.message().c_str());
}

void FileUtils::setWriteFaultHook(std::function<bool(size_t offset)> hook) {
    faultHook() = std::move(hook);
}

bool FileUtils::writeFileAtomically(const std::string& path, const uint8_t* data, size_t size) const {
    std::filesystem::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    auto fail = [&](const char* reason) {
        ::unlink(tmp.c_str());
        log("FileUtils: cannot write %s: %s", path.c_str(), reason);
        return false;
    };
    ::fchmod(fd, 0644);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        ::close(fd);
        return fail(std::strerror(err));
    }
    bool faulted = false;
    size_t writable = faultOffset(size, faulted);
    if (!writeAll(file, data, writable) || std::fflush(file) != 0 || ::fsync(fd) != 0) {
        int err = errno;
        std::fclose(file);
        return fail(std::strerror(err));
    }
    if (faulted) {
        std::fclose(file);
        return fail("write fault injected");
    }
    if (std::fclose(file) != 0) return fail(std::strerror(errno));
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
    syncDirectory(dir);
    return true;
}

} // namespace engine
