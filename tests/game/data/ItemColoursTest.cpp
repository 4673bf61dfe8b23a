// The colour table: palettes and drawn colours read from the property list's layout, entries it cannot use
// left out with a line each, picks counted from the drawn colour, and the swatches offered without a double.
#include "Classes/data/ItemColours.h"
#include "engine/base/Values.h"
#include "engine/io/Plist.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both sections mix usable and unusable entries. Log lines number a colour by its position in this
// list, while picks count only the swatches that remain: {1,2,3} is the fifth entry here but pick
// 3.
const char* const kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>palettes</key><dict>
    <key>dress</key><array>
      <dict><key>colour</key><string>{249,180,204,255}</string><key>strong</key><false/></dict>
      <dict><key>colour</key><string>{10,20,30,128}</string><key>strong</key><false/></dict>
      <dict><key>colour</key><string>{228,71,95,255}</string></dict>
      <dict><key>colour</key><string>{228,71,95,255}</string><key>strong</key><true/></dict>
      <dict><key>colour</key><string>{1,2,3,255}</string><key>strong</key><false/></dict>
    </array>
    <key>hair</key><string>not a list</string>
  </dict>
  <key>drawn</key><dict>
    <key>107</key><string>{1,2,3,255}</string>
    <key>108</key><string>{60,60,60,255}</string>
    <key>110</key><string>{240,196,190,255}</string>
    <key>007</key><string>{9,9,9,255}</string>
    <key>109</key><string>{300,9,9,255}</string>
  </dict>
</dict></plist>)";

// Counts lines, not occurrences: the comparison adds 1 or 0, so a line holding the text twice
// still counts once.
size_t count(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
    return n;
}

ItemColours table() {
    const std::string text = kTable;
    // The cast gives null when the root is missing or is no dictionary, and fromDictionary accepts
    // null as an empty table. A broken fixture therefore shows up as failed expectations and not
    // as a crash.
    engine::Ref* root =
        engine::Plist::objectFromData(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "t");
    return ItemColours::fromDictionary(dynamic_cast<engine::Dictionary*>(root));
}

TEST(ItemColoursTest, EntriesThatCannotBeUsedAreLeftOutWithALineEach) {
    // The capture has to exist before table() runs, or lines logged during the load would be
    // missed.
    LogCapture log;
    const ItemColours colours = table();
    // The translucent colour and the one without "strong" go.
    const std::vector<ItemColours::Swatch> dress = {
        {{249, 180, 204}, false}, {{228, 71, 95}, true}, {{1, 2, 3}, false}};
    EXPECT_EQ(colours.paletteOf("dress"), dress);
    EXPECT_TRUE(colours.paletteOf("hair").empty());
    // A category the file never names reads the same as one whose value is no list: an empty
    // palette.
    EXPECT_TRUE(colours.paletteOf("pet").empty());
    EXPECT_EQ(count(log, "ItemColours: colour 2 of dress is left out"), 1u);
    EXPECT_EQ(count(log, "ItemColours: colour 3 of dress is left out"), 1u);
    EXPECT_EQ(count(log, "ItemColours: the palette of hair is not a list"), 1u);
    EXPECT_EQ(count(log, "ItemColours: the drawn colour of item 007 is left out"), 1u);
    EXPECT_EQ(count(log, "ItemColours: the drawn colour of item 109 is left out"), 1u);
    // The key 007 would read as the number 7, but it is refused and must not become item 7's
    // colour.
    EXPECT_FALSE(colours.drawnColour(7));
    // 300 does not fit a colour channel, which ends at 255, so the whole entry goes instead of
    // being clamped.
    EXPECT_FALSE(colours.drawnColour(109));
}

TEST(ItemColoursTest, PickZeroIsTheDrawnColourAndTheSwatchesSkipItsDouble) {
    const ItemColours colours = table();
    struct Case {
        int component, pick;
        std::optional<engine::Color3B> colour;
    };
    // Pick n above zero is swatch n - 1 of the filtered palette, so pick 1 is {249,180,204} and
    // pick 4 is past the end of three. Pick 3 still resolves for item 107, although picksFor does
    // not offer it. Item 999 has no drawn colour, so even pick 0 gives nothing.
    const Case cases[] = {
        {107, 0, engine::Color3B{1, 2, 3}},
        {107, 1, engine::Color3B{249, 180, 204}},
        {107, 3, engine::Color3B{1, 2, 3}},
        {107, 4, std::nullopt},
        {107, -1, std::nullopt},
        {999, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.component) + " pick " + std::to_string(c.pick));
        EXPECT_EQ(colours.colourOf("dress", c.component, c.pick), c.colour);
    }
    EXPECT_FALSE(colours.colourOf("hair", 107, 0)) << "a category without a palette";
    // Item 107 is drawn in the palette's third colour, item 110 in one 9, 16 and 14 from its first: those
    // swatches would show its own colour twice. Item 108's is 60 from the nearest.
    EXPECT_EQ(colours.picksFor("dress", 107), (std::vector<int>{0, 1, 2}));
    // The swatches left keep their own numbers: dropping the first gives 0, 2, 3 and not 0, 1, 2,
    // so a pick means the same swatch for every item.
    EXPECT_EQ(colours.picksFor("dress", 110), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(colours.picksFor("dress", 108), (std::vector<int>{0, 1, 2, 3}));
    // Without a drawn colour not even pick 0 is offered, though the dress palette has swatches.
    EXPECT_TRUE(colours.picksFor("dress", 999).empty());
}

TEST(ItemColoursTest, AFileThatCannotBeReadLeavesEveryItemAsDrawn) {
    // Null is what table() would pass for a root that is no dictionary.
    const ItemColours colours = ItemColours::fromDictionary(nullptr);
    EXPECT_TRUE(colours.paletteOf("dress").empty());
    EXPECT_TRUE(colours.picksFor("dress", 107).empty());
}

} // namespace
