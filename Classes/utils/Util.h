// Resource paths with language and resolution variants, sprites and textures from the two asset roots, the
// wrapping millisecond clock and text replacement. Main thread only (the engine's caches are unsynchronised).
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

class Util {
public:
    // "zh", "fr", "it", "de", "es", "ru", "ko", or "en" for every other language.
    static std::string getLanguageType();

    static std::string getUIFilePath(const std::string& name);
    // Autoreleased; nullptr when the picture cannot be loaded.
    static engine::Sprite* getUISprite(const std::string& name);
    // Owned by the texture cache.
    static engine::Texture2D* getUITexture(const std::string& name);
    static std::string getContentFilePath(const std::string& name);
    static engine::Sprite* getContentSprite(const std::string& name);

    // Milliseconds of the wall clock in wrapping 32-bit arithmetic: only differences are meaningful.
    static int32_t getCurrentTime();
    // later - earlier in the same wrapping arithmetic, so a wrap between the readings does not matter.
    static int32_t getTimeDifference(int32_t earlier, int32_t later);

    // Replaces every occurrence of `from` in `text` (in place); the search resumes behind each inserted `to`.
    static std::string replaceStr(std::string& text, const std::string& from, const std::string& to);

private:
    static std::string resolvePath(const std::string& root, const std::string& name);
};
