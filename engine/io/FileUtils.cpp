// Asset lookup in the search roots, whole-file reads, and atomic writes into the writable directory.
#include "engine/io/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/io/FileKeeper.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kTemporaryMark[] = ".tmp-";
constexpr size_t kTemporaryTagLength = 6;
constexpr char kTagAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names tried before a write gives up: temporary tags (random, so a clash is rare) and final names.
constexpr int kMaxTemporaryAttempts = 100;
constexpr int kMaxNameAttempts = 10000;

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

std::string parentFolder(const std::string& path) {
    std::filesystem::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : ".";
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

std::string temporaryName(const std::string& path) {
    thread_local std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, sizeof kTagAlphabet - 2);
    std::string name = path + kTemporaryMark;
    for (size_t i = 0; i < kTemporaryTagLength; ++i) name += kTagAlphabet[letter(pick)];
    return name;
}

bool isTemporaryName(const std::string& name) {
    const size_t markLength = sizeof kTemporaryMark - 1;
    if (name.size() <= markLength + kTemporaryTagLength) return false;
    const size_t mark = name.size() - kTemporaryTagLength - markLength;
    if (name.compare(mark, markLength, kTemporaryMark) != 0) return false;
    return name.find_first_not_of(kTagAlphabet, mark + markLength) == std::string::npos;
}

// POSIX specifics, each behind one small function.

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the process by default. With a
// handler in place the write fails with EFBIG instead, like any other write error; unlike an ignored
// signal, a handler does not pass on to programs the game starts.
void keepRunningPastFileSizeLimit() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction handler {};
    handler.sa_handler = [](int) {};
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &handler, nullptr);
}

// A new file under a fresh temporary name beside `path`, mode 0666 less the umask; -1 with errno set.
int createTemporary(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
        tmp = temporaryName(path);
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// 0, or the errno of the first failed write.
int writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// 0 when `from` now has the name `to`; EEXIST when anything held that name, which is then left alone.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither the no-replace rename nor hard links; only the page's one thread
    // writes to it, so nothing can take the name between the look and the rename.
    struct stat taken;
    if (::lstat(to.c_str(), &taken) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // File systems without the no-replace rename: a hard link to a taken name fails the same way.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
#endif
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int notRegularError(const struct stat& st) {
    return S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// A descriptor of the regular file at `path`, or -1 with `error` set. Opened without blocking, so a named
// pipe in place of a file is refused instead of waiting for a writer.
int openRegular(const std::string& path, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    error = ::fstat(fd, &st) != 0 ? errno : notRegularError(st);
    if (error == 0) return fd;
    ::close(fd);
    return -1;
}

// 0 with the whole file in `out`, or an errno: EFBIG, with nothing read, for a file larger than `maxBytes`
// (checked from its size first, and again while reading, in case it grows).
int readAll(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
    int error = 0;
    const int fd = openRegular(path, error);
    out.clear();
    if (fd < 0) return error;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && uint64_t(st.st_size) > maxBytes) error = EFBIG;
    if (error == 0) out.reserve(size_t(st.st_size));
    uint8_t chunk[64 * 1024];
    while (error == 0) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        if (out.size() + size_t(got) > maxBytes) error = EFBIG;
        else out.insert(out.end(), chunk, chunk + got);
    }
    ::close(fd);
    if (error != 0) out = {};
    return error;
}

bool untouchedFor(const struct stat& st, std::chrono::seconds minAge) {
    // File times are wall-clock times, whatever clock the game runs on.
    return std::time(nullptr) - st.st_mtime >= minAge.count();
}

// Writes the data into a new temporary file beside `path`, synced and closed, and names it in `tmp`. On
// failure nothing is left and `reason` says why.
bool writeTemporary(const std::string& path, const uint8_t* data, size_t size, std::string& tmp,
                    std::string& reason) {
    int fd = createTemporary(path, tmp);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool faulted = false;
    const size_t writable = faultOffset(size, faulted);
    int error = writeAll(fd, data, writable);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && !faulted) return true;
    ::unlink(tmp.c_str());
    reason = error != 0 ? std::strerror(error) : "write fault injected";
    return false;
}

bool failWrite(const std::string& path, const std::string& reason) {
    log("FileUtils: cannot write %s: %s", path.c_str(), reason.c_str());
    return false;
}

} // namespace

FileUtils::FileUtils() {
    keepRunningPastFileSizeLimit();
}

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

bool FileUtils::isNameTaken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool FileUtils::createDirectory(const std::string& path) {
    // 0777 filtered by the umask, so a desktop user's photo folder does not become world-writable.
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    struct stat st {};
    if (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    log("FileUtils::createDirectory %s failed: %s", path.c_str(), std::strerror(errno));
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty() || isAbsolutePath(path)) return path;
    for (const std::string& root : _roots) {
        std::string candidate = root + path;
        if (isRegularFile(candidate)) return candidate;
    }
    return path;
}

int FileUtils::openRegularFile(const std::string& path, std::error_code* error) const {
    int failure = ENOENT;
    const int fd = path.empty() ? -1 : openRegular(fullPathForFilename(path), failure);
    if (error) *error = std::error_code(fd < 0 ? failure : 0, std::generic_category());
    return fd;
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& path, std::error_code* error,
                                                           size_t maxBytes) const {
    std::vector<uint8_t> data;
    const int failure = path.empty() ? ENOENT : readAll(fullPathForFilename(path), maxBytes, data);
    if (error) *error = std::error_code(failure, std::generic_category());
    if (failure != 0) return std::nullopt;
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
    std::string tmp, reason;
    if (!writeTemporary(path, data, size, tmp, reason)) return failWrite(path, reason);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        ::unlink(tmp.c_str());
        return failWrite(path, reason);
    }
    syncDirectory(parentFolder(path));
    tellWritten(path);
    return true;
}

std::string FileUtils::writeNewFile(const std::function<std::string(int attempt)>& nameFor,
                                    const uint8_t* data, size_t size) const {
    const std::string first = nameFor(0);
    std::string tmp, reason = "no free name";
    if (!writeTemporary(first, data, size, tmp, reason)) {
        failWrite(first, reason);
        return "";
    }
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string path = nameFor(attempt);
        const int error = renameWithoutReplacing(tmp, path);
        if (error == 0) {
            syncDirectory(parentFolder(path));
            tellWritten(path);
            return path;
        }
        if (error != EEXIST) {
            reason = std::strerror(error);
            break;
        }
    }
    ::unlink(tmp.c_str());
    failWrite(first, reason);
    return "";
}

void FileUtils::tellWritten(const std::string& path) const {
    if (_keeper) _keeper->written(path);
}

void FileUtils::tellRemoved(const std::string& path) const {
    if (_keeper) _keeper->removed(path);
}

void FileUtils::tellRenamed(const std::string& from, const std::string& to) const {
    tellWritten(to);
    tellRemoved(from);
}

void FileUtils::whenKept(const std::string& path, std::function<void(bool kept)> done) const {
    if (_keeper)
        _keeper->whenKept(path, std::move(done));
    else
        done(true);
}

int FileUtils::removeStaleTemporaries(const std::string& folder, std::chrono::seconds minAge) const {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat st {};
        if (!isTemporaryName(it->path().filename().string()) || ::lstat(path.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode) || !untouchedFor(st, minAge))
            continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    if (removed > 0)
        log("FileUtils: unfinished temporary files removed from %s: %d", folder.c_str(), removed);
    return removed;
}

} // namespace engine
