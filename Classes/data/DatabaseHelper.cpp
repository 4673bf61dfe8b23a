/*
 * Replaces the installed SQLite file with the shipped asset when the two differ, and reports where
 * the installed file lies. createDatabase reads the asset into memory, refuses it unless its
 * header fits its length, and only then compares it with the installed file; one that differs is
 * renamed away before the new one is written. databasePath only looks, so it gives empty text
 * until a file is in place. Both take the location from installedPath, which keeps just the last
 * path component, so two assets with the same file name would share one installed file.
 */
#include "Classes/data/DatabaseHelper.h"

#include "Classes/data/SqlLog.h"
#include "engine/io/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The terminating zero belongs to the 16-byte signature in the file, so the comparison uses
// sizeof; a strlen would leave that byte unchecked.
constexpr char kMagic[] = "SQLite format 3";
constexpr size_t kHeaderSize = 100;

// The error_code overload does not throw: a missing file or a failed query simply gives false.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The caller must make sure that at + count lies within bytes and that count is at most 4. The
// bytes 10 00 (hex) give 4096.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// The header names a valid page size and, where it records the page count, the file has all its pages.
bool isWholeDatabase(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    uint32_t pageSize = bigEndian(bytes, 16, 2);
    // Two bytes cannot hold 65536, so the format stores 1 for that page size.
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || bytes.size() % pageSize != 0) return false;
    // The page count at offset 28 holds only while the change counter at 24 equals the number at
    // 92; otherwise it may be stale, and the length is checked against the page size alone.
    const bool countValid = bigEndian(bytes, 24, 4) == bigEndian(bytes, 92, 4);
    // Widened before multiplying: 2^20 pages of 4096 bytes make 2^32, which would wrap to 0 in 32
    // bits.
    return !countValid || uint64_t(bigEndian(bytes, 28, 4)) * pageSize == bytes.size();
}

// Empty when the installed copy is the shipped one, byte for byte; else what is wrong with it.
std::string differenceFromShipped(const std::string& installed, const std::vector<uint8_t>& shipped) {
    std::error_code error;
    auto bytes = engine::FileUtils::getInstance().getFileData(installed, &error);
    if (!bytes) return "cannot be read (" + error.message() + ")";
    if (*bytes == shipped) return "";
    return isWholeDatabase(*bytes) ? "is not the copy this game ships (an earlier version, or changed pages)"
                                   : "is damaged (not a whole SQLite database)";
}

// Moves the installed copy out of the way, so the shipped one can take its place. One line either way.
void setAside(const std::string& installed, const std::string& problem) {
    const std::string aside = installed + ".bad";
    if (std::rename(installed.c_str(), aside.c_str()) == 0) {
        engine::FileUtils::getInstance().tellRenamed(installed, aside);
        sqlLog("DatabaseHelper::createDatabase " + installed + " " + problem + "; set aside as " + aside +
               ", installing the shipped one");
    } else {
        sqlLog("DatabaseHelper::createDatabase " + installed + " " + problem + "; cannot set it aside as " +
               aside + " (" + std::strerror(errno) + "), replacing it with the shipped one");
    }
}

} // namespace

DatabaseHelper* DatabaseHelper::sharedDatabaseHelper() {
    static DatabaseHelper instance;
    return &instance;
}

std::string DatabaseHelper::fileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DatabaseHelper::installedPath(const std::string& path) {
    return engine::FileUtils::getInstance().getWritablePath() + fileName(path);
}

std::string DatabaseHelper::databasePath(const std::string& path) const {
    std::string installed = installedPath(path);
    return isRegularFile(installed) ? installed : std::string();
}

bool DatabaseHelper::createDatabase(const std::string& path) const {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string destination = installedPath(path);
    if (!files.isFileExist(path)) {
        sqlLog("DatabaseHelper::createDatabase asset not found " + path);
        return false;
    }
    // Also the result when the asset turns out unusable: an installed copy then counts as success,
    // none as failure.
    const bool installed = isRegularFile(destination);
    auto shipped = files.getFileData(path);
    if (!shipped || shipped->empty()) {
        sqlLog("DatabaseHelper::createDatabase asset empty or unreadable " + path +
               (installed ? "; keeping the installed copy" : ""));
        return installed;
    }
    if (!isWholeDatabase(*shipped)) {
        sqlLog("DatabaseHelper::createDatabase asset damaged (not a whole SQLite database) " + path +
               (installed ? "; keeping the installed copy" : ""));
        return installed;
    }
    if (installed) {
        const std::string problem = differenceFromShipped(destination, *shipped);
        if (problem.empty()) return true;
        // A failed rename does not stop the installation; the write below then goes to the same
        // path.
        setAside(destination, problem);
    }
    if (!files.writeFileAtomically(destination, shipped->data(), shipped->size())) {
        sqlLog("DatabaseHelper::createDatabase cannot write " + destination);
        return false;
    }
    return true;
}
