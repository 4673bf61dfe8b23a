#include "Classes/utils/AlbumListing.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kPrefix[] = "Mirthvale ";

bool endsWithNoCase(const std::string& text, const std::string& end) {
    // The comparison below reads end.size() characters from the back of `text`, so a shorter text
    // has to be turned away first.
    if (text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
        // tolower is undefined for negative values, which bytes of non-ASCII names can be where
        // char is signed.
        return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
    });
}

// The name without its extension, or empty for names that are not photos.
std::string stem(const std::string& name) {
    // "a.JPEG" gives "a"; a bare ".jpg" gives empty text and so is no photo.
    for (const char* extension : {".jpg", ".jpeg"})
        if (endsWithNoCase(name, extension)) return name.substr(0, name.size() - std::strlen(extension));
    return {};
}

// Reads a run of exactly `digits` decimal digits at `at`; -1 when they are not there.
int number(const std::string& text, size_t at, size_t digits) {
    if (at + digits > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        // Signs and spaces are refused too, which library parsers such as strtol would accept.
        if (!std::isdigit((unsigned char)text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "_<n>" (the game's names) or "-<n>" (its earlier ones) with n >= 1 and no leading zero, the whole rest of
// the stem; -1 otherwise, 0 for nothing.
int clashSuffix(const std::string& text, size_t at) {
    if (at == text.size()) return 0;
    if ((text[at] != '_' && text[at] != '-') || at + 1 == text.size() || text[at + 1] == '0' ||
        text.size() - at - 1 > 6)
        return -1;
    const int n = number(text, at + 1, text.size() - at - 1);
    return n > 0 ? n : -1;
}

int daysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month] + (month == 1 && leap);
}

// The start of each local hour already converted while listing one folder: mktime reads the time zone
// again at every call (a stat of /etc/localtime), and a folder's photos share few hours.
using HourStarts = std::map<int64_t, time_t>;

// mktime of `local`, by way of the start of its hour when `hours` is given.
time_t localSeconds(tm local, HourStarts* hours) {
    if (!hours) return mktime(&local);
    const int64_t hour = ((int64_t(local.tm_year) * 12 + local.tm_mon) * 32 + local.tm_mday) * 24 + local.tm_hour;
    auto found = hours->find(hour);
    if (found == hours->end()) {
        tm start = local;
        start.tm_min = start.tm_sec = 0;
        found = hours->emplace(hour, mktime(&start)).first;
    }
    if (found->second == time_t(-1)) return time_t(-1);
    return found->second + local.tm_min * 60 + local.tm_sec;
}

// "YYYY-MM-DD HH-MM-SS" at `at`, as local time.
std::optional<double> localDate(const std::string& text, size_t at, HourStarts* hours) {
    static constexpr char kShape[] = "0000-00-00 00-00-00";
    if (at + sizeof kShape - 1 > text.size()) return std::nullopt;
    for (size_t i = 0; i + 1 < sizeof kShape; ++i)
        if (kShape[i] != '0' && text[at + i] != kShape[i]) return std::nullopt;
    tm local{};
    local.tm_year = number(text, at, 4) - 1900;
    local.tm_mon = number(text, at + 5, 2) - 1;
    local.tm_mday = number(text, at + 8, 2);
    local.tm_hour = number(text, at + 11, 2);
    local.tm_min = number(text, at + 14, 2);
    local.tm_sec = number(text, at + 17, 2);
    if (local.tm_year < 0 || local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 ||
        local.tm_hour < 0 || local.tm_hour > 23 || local.tm_min < 0 || local.tm_min > 59 ||
        local.tm_sec < 0 || local.tm_sec > 60)
        return std::nullopt;
    local.tm_isdst = -1;
    // mktime moves 31 April to 1 May: such a name is not one the game made.
    if (local.tm_mday > daysIn(local.tm_year + 1900, local.tm_mon)) return std::nullopt;
    const time_t seconds = localSeconds(local, hours);
    if (seconds == time_t(-1)) return std::nullopt;
    return double(seconds);
}

int64_t modifiedNs(const struct stat& st) {
    // Widened before multiplying, since nanoseconds would overflow a 32-bit time.
    return int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + int64_t(st.st_mtim.tv_nsec);
}

bool newerFirst(const AlbumPhoto& a, const AlbumPhoto& b) {
    if (a.takenAt != b.takenAt) return a.takenAt > b.takenAt;
    // Within one second the higher clash number is the later photo. Names differ within a folder,
    // so the last comparison leaves no ties.
    if (a.clash != b.clash) return a.clash > b.clash;
    return a.name > b.name;
}

} // namespace

bool AlbumListing::isPhotoName(const std::string& name) {
    return !name.empty() && name[0] != '.' && !stem(name).empty();
}

namespace {

std::optional<AlbumListing::NameTime> nameTime(const std::string& name, HourStarts* hours) {
    const std::string base = stem(name);
    const size_t prefix = sizeof kPrefix - 1;
    if (base.compare(0, prefix, kPrefix) != 0) return std::nullopt;
    if (std::optional<double> seconds = localDate(base, prefix, hours)) {
        const int clash = clashSuffix(base, prefix + 19);
        if (clash >= 0) return AlbumListing::NameTime{*seconds, clash};
        return std::nullopt;
    }
    // The name the game falls back on when the clock has no local date: "Mirthvale <seconds>".
    size_t end = prefix;
    while (end < base.size() && end - prefix < 19 && std::isdigit((unsigned char)base[end])) ++end;
    const int clash = end > prefix ? clashSuffix(base, end) : -1;
    if (clash < 0) return std::nullopt;
    return AlbumListing::NameTime{std::strtod(base.c_str() + prefix, nullptr), clash};
}

} // namespace

std::optional<AlbumListing::NameTime> AlbumListing::timeInName(const std::string& name) {
    return nameTime(name, nullptr);
}

std::optional<std::vector<AlbumPhoto>> AlbumListing::list(const std::string& folder) {
    std::vector<AlbumPhoto> photos;
    HourStarts hours;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir) {
        if (errno == ENOENT) return photos;
        engine::log("AlbumListing: cannot read %s: %s", folder.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (;;) {
        // readdir tells the end from a failure only by errno.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) break;
        const std::string name = entry->d_name;
        if (!isPhotoName(name)) continue;
        AlbumPhoto photo;
        photo.path = prefix + name;
        struct stat st {};
        // A photo deleted meanwhile, or a folder named like a photo, is not listed. Relative to the open
        // folder, so the kernel does not walk the folder's path again for every photo.
        if (::fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        photo.name = name;
        photo.bytes = int64_t(st.st_size);
        photo.modifiedNs = modifiedNs(st);
        if (std::optional<NameTime> taken = nameTime(name, &hours)) {
            photo.takenAt = taken->seconds;
            photo.clash = taken->clash;
        } else {
            photo.takenAt = double(photo.modifiedNs) / 1e9;
        }
        photos.push_back(std::move(photo));
    }
    if (errno != 0) {
        engine::log("AlbumListing: reading %s stopped part way: %s", folder.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::sort(photos.begin(), photos.end(), newerFirst);
    return photos;
}

bool AlbumListing::remove(const AlbumPhoto& photo, const std::vector<std::string>& sideFiles) {
    if (::unlink(photo.path.c_str()) != 0 && errno != ENOENT) {
        engine::log("AlbumListing: cannot delete %s: %s", photo.path.c_str(), std::strerror(errno));
        return false;
    }
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    files.tellRemoved(photo.path);
    for (const std::string& side : sideFiles) {
        if (::unlink(side.c_str()) == 0 || errno == ENOENT)
            files.tellRemoved(side);
        else
            engine::log("AlbumListing: cannot delete %s beside the photo: %s", side.c_str(),
                        std::strerror(errno));
    }
    return true;
}
