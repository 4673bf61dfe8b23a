// Labels: wrapping inside the box (words, over-long words, CJK), alignment in the box, glyphs from the
// fallback fonts, re-rendering only on changes, and missing fonts or glyphs.
#include "tests/support/WidgetSupport.h"

#include "tests/support/ScratchFolder.h"

#include "engine/base/Director.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Label.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

using namespace engine;
using ui_test::inkOf;

namespace {

// DejaVu Sans has no Chinese characters. The fallback and missing-glyph tests rely on that: any
// such character in a kFont label has to come from a fallback font or stay blank.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class LabelTest : public StageTest {
protected:
    // The fallback list is static and shared by all labels. It is saved here and put back in
    // TearDown, so a test may set its own list without restoring it.
    void SetUp() override {
        StageTest::SetUp();
        saved = Label::getFallbackFonts();
        Label::setFallbackFonts({kCjkFont});
    }
    void TearDown() override {
        Label::setFallbackFonts(saved);
        StageTest::TearDown();
    }
    // Lines of a label without a box height, counted by its height against a one-line label's.
    static int lineCount(Label* label) {
        // The reference label uses the same font and size, so the ratio of heights is the number
        // of lines; a label 72 high against one 24 high gives 3. Rounding absorbs small
        // differences. A label with a fixed box height would give a meaningless count.
        Label* one = Label::create("Ag", label->getFontName(), label->getFontSize());
        return static_cast<int>(std::lround(label->getContentSize().height / one->getContentSize().height));
    }
    std::vector<std::string> saved;
};

TEST_F(LabelTest, ALongTextWrapsAtSpacesAndStaysInsideTheBox) {
    Label* label = Label::create("The quick brown fox jumps over the lazy dog and runs far away", kFont, 20,
                                 Size(200, 0));
    // A box height of 0 means the width is fixed and the height grows with the lines.
    EXPECT_EQ(label->getContentSize().width, 200);
    EXPECT_GE(lineCount(label), 3);
    ui_test::Ink ink = inkOf(*label->getTexture());
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.minX, 0);
    // maxX is the last inked column itself, so in a 200-wide box it can be 199 at most.
    EXPECT_LT(ink.maxX, 200);

    Label* boxed = Label::create("The quick brown fox jumps over the lazy dog and runs far away", kFont, 20,
                                 Size(200, 60));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 60)) << "a box with a height keeps its size";
}

TEST_F(LabelTest, OnADenserScreenTextIsRasterisedAtThatDensityInTheSameLayout) {
    const std::string text = "Saved! Ag";
    Label* plain = Label::create(text, kFont, 24, Size(220, 0));
    const ui_test::Ink ink1 = inkOf(*plain->getTexture());
    for (float scale : {2.0f, 2.25f}) {
        // The text density is the content scale rounded up to a whole number: 2.0 gives 2 and 2.25
        // gives 3.
        const int density = scale > 2 ? 3 : 2;
        Director::getInstance()->setContentScale(scale);
        Label* dense = Label::create(text, kFont, 24, Size(220, 0));
        EXPECT_EQ(dense->getContentSize(), plain->getContentSize()) << scale;
        EXPECT_EQ(dense->getTextRect().size, plain->getTextRect().size) << scale;
        ASSERT_EQ(dense->getTexture()->getContentScale(), float(density)) << scale;
        EXPECT_EQ(dense->getTexture()->getPixelsWide(), density * plain->getTexture()->getPixelsWide())
            << scale;
        // The same ink in the same place, within a pixel of the 1x rendering.
        const ui_test::Ink ink = inkOf(*dense->getTexture());
        // A column c at 1x becomes the columns c * density to c * density + density - 1; at
        // density 3, column 10 becomes 30 to 32. The left and top edges therefore compare with the
        // first of these, the right and bottom edges with the last. The tolerance is one 1x pixel
        // plus one dense pixel, since finer rasterising shifts the edges slightly.
        EXPECT_NEAR(ink.minX, density * ink1.minX, density + 1) << scale;
        EXPECT_NEAR(ink.maxX, density * ink1.maxX + density - 1, density + 1) << scale;
        EXPECT_NEAR(ink.minRow, density * ink1.minRow, density + 1) << scale;
        EXPECT_NEAR(ink.maxRow, density * ink1.maxRow + density - 1, density + 1) << scale;
    }
}

TEST_F(LabelTest, AWordLongerThanTheBoxIsSplitAcrossLines) {
    // The text has no space to break at, so three lines are possible only if the word itself is
    // split.
    Label* label = Label::create("Supercalifragilisticexpialidocious", kFont, 20, Size(100, 0));
    EXPECT_GE(lineCount(label), 3);
    EXPECT_LT(inkOf(*label->getTexture()).maxX, 100);
}

TEST_F(LabelTest, CjkTextBreaksBetweenAnyTwoCharacters) {
    Label* single = Label::create("你", kFont, 20);
    const float glyph = single->getContentSize().width;
    // The box below is sized from this width, so a zero here would make the line count
    // meaningless.
    ASSERT_GT(glyph, 0) << "the fallback font supplies the glyph";
    // Room for three characters a line: twelve characters make four lines.
    Label* label = Label::create("你好世界你好世界你好世界", kFont, 20, Size(glyph * 3.5f, 0));
    // The box is 3.5 glyphs wide: three fit with half a glyph to spare against rounding, a fourth
    // does not, and 12 / 3 = 4.
    EXPECT_EQ(lineCount(label), 4);
    EXPECT_LT(inkOf(*label->getTexture()).maxX, static_cast<int>(glyph * 3.5f));
}

TEST_F(LabelTest, AlignmentPlacesTheTextInTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // Expected ink centre in the 300 × 120 box, texture rows from the top, ± 12.
        int x, row;
    };
    // "HH" at size 20 is about 30 wide and its line about 24 high. Its centre is thus about 15
    // from the side it is aligned to (300 - 15 = 285 on the right) and about 12 from the top or
    // bottom (120 - 12 = 108).
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 15, 12},
        {TextHAlignment::Center, TextVAlignment::Top, 150, 12},
        {TextHAlignment::Right, TextVAlignment::Top, 285, 12},
        {TextHAlignment::Left, TextVAlignment::Center, 15, 60},
        {TextHAlignment::Center, TextVAlignment::Bottom, 150, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.h)) + "/" + std::to_string(int(c.v)));
        Label* label = Label::create("HH", kFont, 20, Size(300, 120), c.h, c.v);
        ui_test::Ink ink = inkOf(*label->getTexture());
        ASSERT_FALSE(ink.empty());
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, c.x, 12);
        EXPECT_NEAR((ink.minRow + ink.maxRow) / 2, c.row, 12);
    }
}

TEST_F(LabelTest, RendersAgainOnlyWhenTextFontSizeOrBoxChange) {
    Label* label = Label::create("Hello", kFont, 20);
    Texture2D* first = label->getTexture();
    // Setting the same text and size again must not render, nor may colour or position, which
    // belong to the node and not to the texture. An unchanged texture pointer shows that nothing
    // was rendered.
    label->setString("Hello");
    label->setColor(Color3B{255, 0, 0});
    label->setPosition(30, 40);
    label->setFontSize(20);
    EXPECT_EQ(label->getTexture(), first);

    label->setString("Hello!");
    Texture2D* second = label->getTexture();
    EXPECT_NE(second, first);
    label->setDimensions(Size(300, 0));
    EXPECT_NE(label->getTexture(), second);
    EXPECT_EQ(label->getContentSize().width, 300);
}

// Copies the texture's bytes, stride times height, so the result outlives the label and two
// renderings can be compared with ==.
std::vector<uint8_t> pixelsOf(const Label* label) {
    const Texture2D* t = label->getTexture();
    return {t->getPixels(), t->getPixels() + size_t(t->getStride()) * size_t(t->getPixelsHigh())};
}

TEST_F(LabelTest, KeptGlyphsDrawWhatFreshOnesDrewAtTheirOwnSize) {
    // Glyphs kept from earlier tests would make the first rendering anything but fresh.
    FontFace::purge();
    const std::string text = "Hello 你好世界";
    const std::vector<uint8_t> fresh = pixelsOf(Label::create(text, kFont, 20));
    const float small = Label::create(text, kFont, 20)->getContentSize().width;
    // If size 40 reused the glyphs kept for size 20, the width would hardly grow. Doubling the
    // size should about double it; 1.8 leaves room for rounding.
    EXPECT_GT(Label::create(text, kFont, 40)->getContentSize().width, small * 1.8f) << "glyphs kept per size";

    // More distinct glyphs than a face keeps, in the face that draws the CJK part.
    std::string flood;
    // Builds each character's three UTF-8 bytes by hand, which is right for U+0800 to U+FFFF:
    // U+4E00 becomes E4 B8 80.
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + FontFace::kMaxKeptGlyphs + 100; ++cp)
        flood += {char(0xE0 | cp >> 12), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
    EXPECT_NE(Label::create(flood, kCjkFont, 20, Size(1000, 0))->getTexture(), nullptr);
    // The flood has pushed the face past its limit, so this label draws from whatever was kept or
    // loaded again, and must still match the first rendering byte for byte.
    EXPECT_EQ(pixelsOf(Label::create(text, kFont, 20)), fresh);
}

TEST_F(LabelTest, AnEndlessTextIsCutAtTheLargestTextureWithOneLine) {
    const std::string line(20000, 'W');
    const std::string lines = [] {
        std::string text;
        for (int i = 0; i < 2000; ++i) text += "Hi\n";
        return text;
    }();
    // The text is held by reference, so the strings must outlive the cases, as the two locals
    // above do.
    struct Case {
        const char* what;
        const std::string& text;
        Size box;
    };
    // Even at 10 pixels a letter the long line would be 200,000 wide, and 2000 lines at size 30
    // are far higher than 4096. The last case asks for a box ten million wide, so there the limit
    // has to hold against the box and not only against the text.
    const Case cases[] = {{"one long line", line, Size()},
                          {"many lines", lines, Size()},
                          {"a box larger than any texture", line, Size(1e7f, 100)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the single line expected below belongs to that case
        // alone.
        LogCapture log;
        Label* label = Label::create(c.text, kFont, 30, c.box);
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_LE(label->getTexture()->getPixelsWide(), 4096);
        EXPECT_LE(label->getTexture()->getPixelsHigh(), 4096);
        EXPECT_FALSE(inkOf(*label->getTexture()).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cut"), std::string::npos) << log.lines()[0];
    }
}

TEST_F(LabelTest, TheNodeColourTintsTheText) {
    Label* label = Label::create("MMMM", kFont, 40);
    label->setColor(Color3B{255, 255, 218});
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    scene->addChild(label);
    app.step();
    const ui_test::Ink ink = inkOf(*label->getTexture());
    // Scan the middle line of the ink for a fully covered pixel.
    const int y = 100 + static_cast<int>(label->getContentSize().height) - 1 - (ink.minRow + ink.maxRow) / 2;
    bool found = false;
    // Pixels at a glyph's edge blend with the background, so only a fully covered one shows the
    // exact node colour. The search stops at the first match.
    for (int x = 100 + ink.minX; x <= 100 + ink.maxX && !found; ++x)
        found = ui_test::framePixel(x, y) == Color4B{255, 255, 218, 255};
    EXPECT_TRUE(found);
}

TEST_F(LabelTest, AGlyphNoFontHasIsLoggedOnceAndLeftBlank) {
    Label::setFallbackFonts({});
    LogCapture log;
    Label* label = Label::create("A你", kFont, 20);
    // Different text, so the label renders again and meets the missing character a second time;
    // the log must still hold one line.
    label->setString("你A");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("U+4F60"), std::string::npos);
    EXPECT_GT(label->getContentSize().width, 0) << "the rest of the text still shows";
}

TEST_F(LabelTest, ACarriageReturnBeforeANewlineDrawsNothing) {
    LogCapture log;
    Label* crlf = Label::create("Start again\r\nwith her?", kFont, 20);
    Label* lf = Label::create("Start again\nwith her?", kFont, 20);
    // A carriage return looked up as a glyph would be reported as missing. The message after << is
    // evaluated only on failure, when the log has at least one line, so front() is valid.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(crlf->getContentSize(), lf->getContentSize());
    EXPECT_EQ(inkOf(*crlf->getTexture()).maxX, inkOf(*lf->getTexture()).maxX);
}

// Chinese and Korean come from the regular fallback font; beside a bold font they must not look thin.
TEST_F(LabelTest, FallbackGlyphsBesideABoldFontAreDrawnAtItsWeight) {
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The game's fallback, which has Hangul too.
    const std::string fallback = "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf";
    Label::setFallbackFonts({fallback});
    // Checks the premises first: one bold font, one regular, and a regular fallback. If the
    // fallback were bold itself, the comparison below would prove nothing. get() is tested for
    // null before isBold() is called.
    ASSERT_TRUE(FontFace::get(bold) && FontFace::get(bold)->isBold());
    ASSERT_FALSE(FontFace::get(kFont)->isBold());
    ASSERT_TRUE(FontFace::get(fallback) && !FontFace::get(fallback)->isBold());
    // Sums the alpha of every pixel, so thicker strokes give a larger number, while blank space
    // around the text adds nothing.
    const auto coverage = [](const std::string& text, const std::string& font) {
        const Texture2D* texture = Label::create(text, font, 40)->getTexture();
        long sum = 0;
        for (int row = 0; row < texture->getPixelsHigh(); ++row)
            for (int x = 0; x < texture->getPixelsWide(); ++x)
                sum += render_test::pixelAt(*texture, x, row).a;
        return double(sum);
    };
    const double chineseBeside[] = {coverage("你好朋友", kFont), coverage("你好朋友", bold)};
    const double koreanBeside[] = {coverage("안녕하세요", kFont), coverage("안녕하세요", bold)};
    // Index 0 is beside the regular font, index 1 beside the bold one; at least a fifth more ink
    // is expected.
    EXPECT_GT(chineseBeside[1], chineseBeside[0] * 1.2) << "heavier beside the bold font";
    EXPECT_GT(koreanBeside[1], koreanBeside[0] * 1.2);
    // Exact equality is possible although the two labels may differ in line height, since empty
    // rows add 0 to the sum.
    const double own = coverage("你好朋友", fallback);
    EXPECT_EQ(own, chineseBeside[0])
        << "beside a regular font, and as its own font, the fallback is as it is";
}

TEST_F(LabelTest, AMissingFontIsLoggedOnceAndTheLabelStaysUsable) {
    // kFont is in the list so that the Latin letters have a font to come from once the named one
    // fails.
    Label::setFallbackFonts({kCjkFont, kFont});
    LogCapture log;
    Label* withFallback = Label::create("Hi", "fonts/missing-font.ttf", 20);
    Label* again = Label::create("Ho", "fonts/missing-font.ttf", 20);
    // Two labels name the same missing font, yet only the first reports it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("fonts/missing-font.ttf"), std::string::npos);
    EXPECT_FALSE(inkOf(*withFallback->getTexture()).empty()) << "the fallback font draws the text";
    EXPECT_NE(again->getTexture(), nullptr);

    // Now there is no font at all: the label has no texture but keeps its box size, and a frame
    // with it on stage must still run.
    Label::setFallbackFonts({});
    Label* bare = Label::create("Hi", "fonts/missing-font.ttf", 20, Size(50, 30));
    EXPECT_EQ(bare->getTexture(), nullptr);
    EXPECT_EQ(bare->getContentSize(), Size(50, 30));
    scene->addChild(bare);
    app.step();
}

// A font file is read while the game runs, so one cut short meanwhile (or a named pipe in its place) must
// cost the missing glyphs, not the game.
TEST_F(LabelTest, AFontCutShortOrAPipeInItsPlaceNeverStopsTheGame) {
    ScratchFolder folder;
    const std::string copy = folder / "font.ttf";
    // Works on a copy because the file is cut short below.
    std::filesystem::copy_file(kCjkFont, copy);
    Label::setFallbackFonts({});
    // Draws once from the whole file, so the font is already in use when the file shrinks.
    EXPECT_FALSE(inkOf(*Label::create("你好", copy, 20)->getTexture()).empty());
    std::filesystem::resize_file(copy, 4096);
    // Two hundred characters from U+6000 on, none of them drawn before, so their glyphs cannot
    // come from the kept ones and have to be sought in the shortened file.
    std::string unseen;
    for (uint32_t cp = 0x6000; cp < 0x6000 + 200; ++cp)
        unseen += {char(0xE0 | cp >> 12), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
    Label* cut = Label::create(unseen, copy, 40, Size(400, 0));
    // Getting this far is the point; which glyphs could still be drawn is left open.
    EXPECT_NE(cut, nullptr);

    const std::string pipe = folder / "pipe.ttf";
    // Opening a named pipe for reading normally blocks until something opens it for writing, and
    // nothing here does, so a plain open would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    LogCapture log;
    Label* piped = Label::create("Hi", pipe, 20);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot read font"), std::string::npos) << log.lines()[0];
    // With no readable font and no fallback there is nothing to draw, so the label exists without
    // a texture.
    EXPECT_EQ(piped->getTexture(), nullptr);
}

} // namespace
