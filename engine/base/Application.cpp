// The application singleton and the device language.
#include "engine/base/Application.h"

#include "engine/base/Director.h"

#include <map>

namespace engine {

namespace {

// Not owned: the object most recently constructed, or null.
Application* s_instance = nullptr;

// A static inside a function is set up on first use, so the code can be read or set even while
// other globals are being initialised. It stays "en" until setLanguageCode() is called.
std::string& languageCode() {
    static std::string code = "en";
    return code;
}

} // namespace

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    // If a newer application has taken the place, destroying the older one must not clear it.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() {
    return s_instance;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

LanguageType Application::getCurrentLanguage() {
    // Worked out on each call, so a new language code counts at once.
    return languageFromCode(getLanguageCode());
}

bool Application::run() {
    return applicationDidFinishLaunching();
}

void Application::setLanguageCode(const std::string& code) {
    languageCode() = code;
}

const std::string& Application::getLanguageCode() {
    // The reference is to the stored string itself, so a later setLanguageCode() changes what its
    // holder sees.
    return languageCode();
}

LanguageType Application::languageFromCode(const std::string& code) {
    static const std::map<std::string, LanguageType> kLanguages = {
        {"zh", LanguageType::Chinese},  {"en", LanguageType::English},   {"fr", LanguageType::French},
        {"it", LanguageType::Italian},  {"de", LanguageType::German},    {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},    {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese}, {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
        {"ar", LanguageType::Arabic},
    };
    // The match is exact: "en" is English, while "EN" or "en-US" gives Other.
    auto it = kLanguages.find(code);
    return it == kLanguages.end() ? LanguageType::Other : it->second;
}

} // namespace engine
