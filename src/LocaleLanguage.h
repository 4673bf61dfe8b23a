// The device language of a desktop session, from the locale variables in gettext's order of precedence.
#pragma once

#include "src/Environment.h"

#include <string>

class LocaleLanguage {
public:
    // Two lowercase letters from the first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG;
    // "en" when none is set or the locale is C/POSIX.
    static std::string fromEnvironment(const Environment::Lookup& env);
    // "pt_BR.UTF-8" -> "pt"; empty when the text does not start with a two-letter language.
    static std::string codeOf(const std::string& locale);
};
