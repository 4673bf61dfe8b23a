// The shipped dialog font "fonts/Marker Felt.ttf" with the label's fallback font draws every confirmation
// text of the built content database, in every language the game speaks, without a missing glyph.
#include "Classes/data/DataManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Label.h"
#include "platform/headless/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kDialogFont = "fonts/Marker Felt.ttf";
const char* const kKeys[] = {"yes", "no", "cancel", "quit", "return_txt", "home_txt", "reset_txt"};
const char* const kLanguages[] = {"en", "zh", "ko", "ru", "fr", "it", "de", "es"};

// Decodes UTF-8 and expects well-formed input. For the bytes C3 A9 the lead announces one extra
// byte, the mask 3F >> 1 = 1F leaves 3, and 3 << 6 | 29 gives E9.
std::vector<uint32_t> codePoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t cp = extra ? lead & (0x3F >> extra) : lead;
        // The bound on i + k keeps a sequence cut off at the end of the string from reading past
        // it.
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

class ShippedDialogTexts : public testing::Test {
protected:
    ShippedDialogTexts()
        : savedRoots(engine::FileUtils::getInstance().getSearchPaths()),
          savedWritable(engine::FileUtils::getInstance().getWritablePath()) {}
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, but GoogleTest still calls TearDown,
        // so the file roots are restored on this path too.
        if (!std::filesystem::exists(std::string(MV_ASSET_DIR) + "/Database/data.sqlite"))
            GTEST_SKIP() << "the content database is not built";
        engine::Director::reset();
        // The app member was built before the director was reset, so the frame size has to be
        // applied again.
        app.setFrameSize();
        // Set before the database file is named, because that name is relative to the search path.
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        manager.setDBFile("Database/data.sqlite");
    }
    // Leaves the file roots as the other suites expect them.
    void TearDown() override {
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths(savedRoots);
        engine::FileUtils::getInstance().setWritablePath(savedWritable);
    }

    // Members are initialised in declaration order. The two saved paths must stay above scratch,
    // or they would record the roots after the scratch folder was set up.
    const std::vector<std::string> savedRoots;
    const std::string savedWritable;
    ScratchDirectory scratch; // the writable folder the database is installed into
    platform::HeadlessApp app{640, 960, 1};
    DataManager manager;
};

TEST_F(ShippedDialogTexts, EveryLanguageDrawsWithoutAMissingGlyph) {
    const engine::FontFace* primary = engine::FontFace::get(kDialogFont);
    ASSERT_NE(primary, nullptr);
    std::vector<const engine::FontFace*> fallbacks;
    // A fallback that cannot be loaded is kept as null. Only the first one is required, and the
    // glyph check below passes over the others.
    for (const std::string& file : engine::Label::getFallbackFonts())
        fallbacks.push_back(engine::FontFace::get(file));
    ASSERT_FALSE(fallbacks.empty());
    ASSERT_NE(fallbacks.front(), nullptr) << engine::Label::getFallbackFonts().front();

    // Captures from here on, so the final check sees the lines logged while the labels are built.
    LogCapture log;
    for (const char* language : kLanguages)
        for (const char* key : kKeys) {
            SCOPED_TRACE(std::string(language) + " " + key);
            const std::string text = manager.getLanguage(key, language);
            // A text equal to its own key is taken as a missing entry.
            ASSERT_NE(text, key) << "no text in the database";
            for (uint32_t cp : codePoints(text)) {
                // Line breaks are laid out, not drawn, so no font needs a glyph for them.
                if (cp == '\r' || cp == '\n') continue;
                bool drawn = primary->hasGlyph(cp);
                // One font with the glyph is enough, whichever it is.
                for (const engine::FontFace* face : fallbacks) drawn = drawn || (face && face->hasGlyph(cp));
                EXPECT_TRUE(drawn) << "no font has U+" << std::hex << cp;
            }
            // A width of 480 with height 0 wraps the text and leaves the height open, so both
            // sizes must come out above zero.
            engine::Label* label = engine::Label::create(text, kDialogFont, 30, engine::Size(480, 0));
            EXPECT_GT(label->getContentSize().width, 0);
            EXPECT_GT(label->getContentSize().height, 0);
        }
    // Catches a missing glyph that the label itself reports, even where the check on the fonts
    // found none.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("glyph"), std::string::npos) << line;
}

} // namespace
