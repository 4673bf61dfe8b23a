/*
 * Reduces a locale name to its language code; the first non-empty variable alone decides the
 * result.
 */
#include "src/LocaleLanguage.h"

#include <cctype>

std::string LocaleLanguage::codeOf(const std::string& locale) {
    // Without a separator, end is npos and substr keeps the whole text.
    size_t end = locale.find_first_of("_.@:");
    std::string language = locale.substr(0, end);
    if (language.size() != 2) return "";
    for (char& c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "";
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return language;
}

std::string LocaleLanguage::fromEnvironment(const Environment::Lookup& env) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = env(name);
        if (value.empty()) continue;
        std::string code = codeOf(value);
        // A set but unusable value still ends the search: LC_ALL=C gives "en" even with
        // LANG=de_DE.
        return code.empty() ? "en" : code;
    }
    return "en";
}
