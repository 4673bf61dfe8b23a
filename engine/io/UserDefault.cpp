// Settings as <settings><entry key=".." type="..">value</entry>...</settings>, read on first use and written
// in full after every change.
#include "engine/io/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

namespace engine {

namespace {

const char* kFileName = "settings.xml";

// Nine significant digits bring any finite float back unchanged through strtof; 0.1f becomes
// 0.100000001.
std::string formatFloat(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

} // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault store;
    return store;
}

// Writes nothing, so changes held only in memory because of _keepFile are lost. Clearing that flag
// lets the next load judge the file afresh.
void UserDefault::reset() {
    UserDefault& store = getInstance();
    store._loaded = false;
    store._keepFile = false;
    store._values.clear();
    store._types.clear();
}

// Built anew on each call, so a changed writable path applies to the next write; values already
// loaded stay until reset.
std::string UserDefault::filePath() const {
    return FileUtils::getInstance().getWritablePath() + kFileName;
}

void UserDefault::load() {
    if (_loaded) return;
    // Set before the read, so a missing or bad file is tried once and not again on every access.
    _loaded = true;
    _keepFile = false;
    _values.clear();
    _types.clear();
    const std::string path = filePath();
    std::error_code error;
    // The cap here is this class's 4 MiB. A larger file comes back as an error and is kept, not
    // set aside.
    auto data = FileUtils::getInstance().getFileData(path, &error, kMaxFileBytes);
    if (!data) {
        // A missing file is a first start; anything else under the name is to be kept as it is.
        if (error != std::errc::no_such_file_or_directory)
            keepUnreadable(path, error.message());
        else if (FileUtils::isNameTaken(path))
            keepUnreadable(path, "a link to a missing file");
        return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data->data(), data->size());
    pugi::xml_node root = doc.child("settings");
    // Both tests are needed: a failed parse can leave a partial tree with a settings element, and
    // valid XML may have another root.
    if (!parsed || !root) {
        setAside(path, parsed ? "no settings element" : parsed.description());
        return;
    }
    for (pugi::xml_node entry : root.children("entry")) {
        std::string key = entry.attribute("key").as_string();
        // An entry without a key cannot be looked up; it is left out of memory and so vanishes at
        // the next flush.
        if (key.empty()) continue;
        // Values stay as text and are converted by the getters. When a key occurs twice, the later
        // entry wins.
        _values[key] = entry.text().as_string();
        _types[key] = entry.attribute("type").as_string("string");
    }
}

void UserDefault::keepUnreadable(const std::string& path, const std::string& reason) {
    // Makes flush return early, while the setters go on changing the values in memory.
    _keepFile = true;
    log("UserDefault: %s cannot be read (%s); defaults apply and changes are not saved over it", path.c_str(),
        reason.c_str());
}

void UserDefault::setAside(const std::string& path, const std::string& reason) {
    const std::string bad = path + ".bad";
    if (std::rename(path.c_str(), bad.c_str()) != 0) {
        keepUnreadable(path,
                       reason + ", and it could not be renamed to " + bad + ": " + std::strerror(errno));
        return;
    }
    // Told only after the rename has succeeded. _keepFile stays false, so the next change writes a
    // new settings file under the old name.
    FileUtils::getInstance().tellRenamed(path, bad);
    log("UserDefault: %s cannot be read (%s); set aside as %s, defaults apply", path.c_str(), reason.c_str(),
        bad.c_str());
}

// The pointer leads into _values and ends with reset, so the getters use it at once and do not
// store it.
const std::string* UserDefault::find(const std::string& key) {
    load();
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

// Only the exact words count: a stored 1 or True gives the default. The recorded type is not
// consulted.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string* v = find(key);
    if (!v) return defaultValue;
    if (*v == "true") return true;
    if (*v == "false") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string* v = find(key);
    if (!v || v->empty()) return defaultValue;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long n = std::strtol(v->c_str(), &end, 10);
    // The whole text must be a number that fits an int: 12px and 3000000000 both give the default.
    // Where long is 32 bits, ERANGE catches the second; where it is wider, the comparisons do.
    if (*end != '\0' || errno == ERANGE || n < std::numeric_limits<int>::min() ||
        n > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(n);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const std::string* v = find(key);
    if (!v || v->empty()) return defaultValue;
    char* end = nullptr;
    float f = std::strtof(v->c_str(), &end);
    return *end == '\0' ? f : defaultValue;
}

// A stored empty string is returned as it is; only a missing key gives the default.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string* v = find(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, "bool", value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, "int", std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, "float", formatFloat(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, "string", value);
}

void UserDefault::set(const std::string& key, const std::string& type, const std::string& value) {
    // Loading first matters: a load after the assignment would clear the new value.
    load();
    _values[key] = value;
    _types[key] = type;
    flush();
}

void UserDefault::flush() {
    // Without this, a flush before the first access would replace the saved settings with an empty
    // list.
    load();
    if (_keepFile) return;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    // The map is sorted by key, so equal settings give the same text whatever order they were set
    // in.
    for (const auto& [key, value] : _values) {
        pugi::xml_node entry = root.append_child("entry");
        entry.append_attribute("key") = key.c_str();
        entry.append_attribute("type") = _types[key].c_str();
        entry.text() = value.c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ");
    // writeFileAtomically logs its own failure; the values stay in memory.
    FileUtils::getInstance().writeFileAtomically(filePath(), out.str());
}

} // namespace engine
