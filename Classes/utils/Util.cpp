/*
 * Turns asset names into paths by trying language and resolution folders in a fixed order, and
 * loads sprites and textures through the path found. Both asset roots share that one search, which
 * runs again on each call, so a change of language or resourceType shows at the next lookup. The
 * clock and text helpers stand apart from it.
 */
#include "Classes/utils/Util.h"

#include "Classes/Global.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

engine::LanguageType currentLanguage() {
    // Without an application object the static language code is used, so paths resolve before one
    // exists.
    if (engine::Application* app = engine::Application::getInstance()) return app->getCurrentLanguage();
    return engine::Application::languageFromCode(engine::Application::getLanguageCode());
}

// Appends instead of chaining operator+, on which GCC 12 at -O3 gives a false -Wrestrict error.
std::string concat(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) joined.append(part);
    return joined;
}

} // namespace

std::string Util::getLanguageType() {
    switch (currentLanguage()) {
    case engine::LanguageType::Chinese:
        return "zh";
    case engine::LanguageType::French:
        return "fr";
    case engine::LanguageType::Italian:
        return "it";
    case engine::LanguageType::German:
        return "de";
    case engine::LanguageType::Spanish:
        return "es";
    case engine::LanguageType::Russian:
        return "ru";
    case engine::LanguageType::Korean:
        return "ko";
    default:
        return "en";
    }
}

// For root UI, French and resourceType 1 the order is UI-HD-fr, UI-HD, UI-fr, then UI: resolution
// wins over language. For other resource types the suffix is empty, so the order is UI-fr, then
// UI.
std::string Util::resolvePath(const std::string& root, const std::string& name) {
    const std::string language = getLanguageType();
    const std::string_view hd = resourceType == 1 ? "-HD" : "";
    const std::string candidates[] = {concat({root, hd, "-", language, "/", name}),
                                      concat({root, hd, "/", name}),
                                      concat({root, "-", language, "/", name})};
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const std::string& candidate : candidates) {
        if (files.isFileExist(candidate)) return candidate;
    }
    // Returned without a check, so the caller may get the path of a file that does not exist.
    return concat({root, "/", name});
}

std::string Util::getUIFilePath(const std::string& name) {
    return resolvePath("UI", name);
}

std::string Util::getContentFilePath(const std::string& name) {
    return resolvePath("Content", name);
}

engine::Sprite* Util::getUISprite(const std::string& name) {
    return engine::Sprite::create(getUIFilePath(name));
}

engine::Texture2D* Util::getUITexture(const std::string& name) {
    return engine::TextureCache::getInstance().addImage(getUIFilePath(name));
}

engine::Sprite* Util::getContentSprite(const std::string& name) {
    return engine::Sprite::create(getContentFilePath(name));
}

int32_t Util::getCurrentTime() {
    // Rounded to whole microseconds first: a product a hair below 1001000 would otherwise be cut
    // to 1000999 and lose a millisecond.
    const int64_t micros = std::llround(engine::Clock::wallSeconds() * 1e6);
    // Unsigned arithmetic wraps by definition; the cast back gives the signed 32-bit reading.
    const auto seconds = static_cast<uint32_t>(micros / 1000000);
    const auto millis = static_cast<uint32_t>(micros % 1000000 / 1000);
    // 12345678 microseconds give 12 * 1000 + 345 = 12345. The value wraps after 2^32 ms, about
    // 49.7 days.
    return static_cast<int32_t>(seconds * 1000u + millis);
}

int32_t Util::getTimeDifference(int32_t earlier, int32_t later) {
    // From 2147483647 to -2147483648 gives 1. Gaps of 2^31 ms or more, about 24.8 days, come out
    // negative.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

std::string Util::replaceStr(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    // Replacing "a" by "aa" turns "aba" into "aabaa"; inserted text is not matched again.
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}
