// XML property lists as engine value objects: dict -> Dictionary, array -> Array, string/date/data -> String,
// integer/real -> Number, true/false -> Bool. Binary or malformed files, and containers nested more than 128
// levels deep, give nullptr and one log line.
#pragma once

#include "engine/base/Values.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Plist {
public:
    // Particle files and the pen table are a few kilobytes; the cap leaves them room a thousand times over.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // The root object (autoreleased) of the file, resolved with FileUtils; nullptr on failure.
    static Ref* objectFromFile(const std::string& path);
    // The root object when it is a dictionary; nullptr (and one log line) otherwise.
    static Dictionary* dictionaryFromFile(const std::string& path);
    // Parses an in-memory document; `name` only appears in log lines.
    static Ref* objectFromData(const uint8_t* data, size_t size, const std::string& name);

    // Serialises String, Number, Bool, Array and Dictionary trees; other objects are written as empty
    // strings.
    static std::string toXml(const Ref* root);
    // Writes toXml(root) atomically; false (and one log line) when the file cannot be written.
    static bool writeToFile(const Ref* root, const std::string& path);
};

} // namespace engine
