// The settings store: typed values by key, persisted to "settings.xml" in the writable directory after every
// change (atomically). A file that does not parse is set aside as "settings.xml.bad" and defaults apply; a
// file that cannot be read, or not be set aside, is never written over: changes then live in memory only.
#pragma once

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    // The game keeps a handful of keys; a larger file was not written by it and is left as it is.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static UserDefault& getInstance();
    // Drops the values in memory; the next access reads the file again.
    static void reset();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void flush();
    std::string filePath() const;

private:
    void load();
    void set(const std::string& key, const std::string& type, const std::string& value);
    const std::string* find(const std::string& key);
    // One log line; the file stays as it is for the rest of the run.
    void keepUnreadable(const std::string& path, const std::string& reason);
    void setAside(const std::string& path, const std::string& reason);
    bool _loaded = false;
    bool _keepFile = false;
    std::map<std::string, std::string> _values;
    std::map<std::string, std::string> _types; // "bool", "int", "float" or "string" per key
};

} // namespace engine
