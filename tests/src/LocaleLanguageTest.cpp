/*
 * Locale texts are reduced to two-letter language codes, first on their own and then through
 * environment variables given by a lookup function, so the machine's own locale plays no part.
 */
#include "src/LocaleLanguage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

Environment::Lookup fakeEnv(std::map<std::string, std::string> values) {
    return [values](const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

// The code is what stands before the first _, . or @, in lower case, and must be exactly two
// letters: fil_PH gives nothing.
TEST(LocaleLanguage, CodeOfLocaleTexts) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"de_DE.UTF-8", "de"}, {"pt_BR", "pt"}, {"FR", "fr"},    {"nl.UTF-8", "nl"},
        {"sr@latin", "sr"},    {"C", ""},       {"C.UTF-8", ""}, {"POSIX", ""},
        {"fil_PH", ""},        {"1a_XX", ""},   {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LocaleLanguage::codeOf(c.locale), c.code) << c.locale;
}

// LANGUAGE comes before LC_ALL, LC_MESSAGES and LANG, and empty values are skipped. Of the list
// ko:en the first entry counts. LC_ALL=C decides too: it gives en, although LANG says ru_RU.
TEST(LocaleLanguage, FirstSetVariableDecides) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* code;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "it_IT.UTF-8"}}, "it"},
        {{{"LANG", "it_IT.UTF-8"}, {"LC_MESSAGES", "es_ES"}}, "es"},
        {{{"LANG", "it_IT.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LC_ALL", "ja_JP"}}, "ja"},
        {{{"LANG", "it_IT"}, {"LC_ALL", "ja_JP"}, {"LANGUAGE", "ko:en"}}, "ko"},
        {{{"LANGUAGE", ""}, {"LANG", "ru_RU"}}, "ru"},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU"}}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocaleLanguage::fromEnvironment(fakeEnv(c.env)), c.code);
}

} // namespace
