// The look's text: what the writer writes comes back equal, and the reader refuses every other text with one
// line that says why.
#include "Classes/data/Look.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds Look's text form from both ends: the first tests compare toText() with literal strings and
// read them back, the later ones give fromText() damaged text. The second argument of fromText()
// names the source and reappears in the logged refusal, which LogCapture collects. sample() has
// three worn items, a pet and no colours, so its text is version 1; the version 2 test adds
// colours to its own copy.
Look sample() {
    Look look;
    look.model = 2;
    look.worn = {{3, 107}, {5, 121}, {12, 179}};
    // Both coordinates are exact in binary, so the text can be compared literally; they cover one
    // decimal, two decimals and a minus sign.
    look.pet = Look::Pet{130, engine::Vec2(459.5f, -7.25f)};
    return look;
}

TEST(LookText, IsOneLineThatComesBackEqual) {
    const Look look = sample();
    EXPECT_EQ(look.toText(), "look/1;m=2;w=3:107,5:121,12:179;p=130@459.5,-7.25");
    // With nothing worn the w field stays, empty, while a missing pet leaves out the p field
    // altogether.
    Look bare;
    bare.model = 4;
    EXPECT_EQ(bare.toText(), "look/1;m=4;w=");
    for (const Look& l : {look, bare}) {
        const std::optional<Look> back = Look::fromText(l.toText(), "a test look");
        ASSERT_TRUE(back.has_value()) << l.toText();
        EXPECT_EQ(*back, l);
        EXPECT_EQ(back->toText(), l.toText());
    }
}

// A look with colours is version 2, each colour after its item; without any it is the version 1 text of
// before, which this game still reads as it did.
TEST(LookText, ColoursMakeVersionTwoAndAVersionOneTextReadsAsBefore) {
    Look coloured = sample();
    // Colours go by category, as worn does: 3 gives 107/4 and 12 gives 179/16, while 5 has no
    // entry and is written without a slash.
    coloured.colours = {{3, 4}, {12, 16}};
    EXPECT_EQ(coloured.toText(), "look/2;m=2;w=3:107/4,5:121,12:179/16;p=130@459.5,-7.25");
    const std::optional<Look> back = Look::fromText(coloured.toText(), "a coloured look");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, coloured);
    EXPECT_EQ(back->toText(), coloured.toText());
    // The text is spelt out here instead of taken from toText(), which holds the reader to version
    // 1 whatever the writer does.
    const std::optional<Look> old =
        Look::fromText("look/1;m=2;w=3:107,5:121,12:179;p=130@459.5,-7.25", "old");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(*old, sample());
    EXPECT_TRUE(old->colours.empty());
    EXPECT_NE(*old, coloured) << "the colours are part of the look";
}

TEST(LookText, PlacesKeepHundredthsAcrossTheRange) {
    // Floats near 99999.99 lie 1/128 apart, about 0.008, so a hundredth can still be told there;
    // 0.05 and 0.1 have no exact float and rely on rounding.
    for (float v : {0.0f, 0.05f, 0.1f, -0.01f, 1279.99f, 99999.99f, -99999.99f, 537.0f, 359.5f}) {
        Look look;
        look.model = 1;
        look.pet = Look::Pet{1, engine::Vec2(v, v)};
        const std::optional<Look> back = Look::fromText(look.toText(), "a place");
        ASSERT_TRUE(back.has_value()) << look.toText();
        // The text must come back identical, while the number may be off by half a hundredth, the
        // most that rounding to hundredths takes away. Saving and loading again therefore does not
        // make the pet drift.
        EXPECT_EQ(back->toText(), look.toText());
        EXPECT_NEAR(back->pet->place.x, v, 0.005) << look.toText();
    }
}

struct Damaged {
    std::string text;
    std::string why;
};

class LookDamaged : public testing::TestWithParam<Damaged> {};

TEST_P(LookDamaged, IsRefusedWithOneLineNamingTheFault) {
    LogCapture log;
    EXPECT_FALSE(Look::fromText(GetParam().text, "place 3").has_value());
    // Stops the test when nothing was logged, since lines()[0] below needs an entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Look: place 3 is not a look that can be read (" + GetParam().why + ")");
}

// Spellings the writer would not produce are refused: 07 would be written as 7, and 1.50 as 1.5.
// 2147483648 is one past the largest 32-bit int. The text with a zero byte gives its length, 17,
// because a plain literal would end at the zero and leave a valid look. The last text breaks the
// item rules too, so its reason shows that the length is tested first.
INSTANTIATE_TEST_SUITE_P(
    Texts, LookDamaged,
    testing::Values(
        Damaged{"", "no look tag"}, Damaged{"\x89PNG\r\n", "no look tag"},
        Damaged{"look/3;m=2;w=3:1/2", "a version not known"}, Damaged{"look/0;m=2;w=", "a version not known"},
        Damaged{"look/1", "fields missing or extra"},
        Damaged{"look/1;m=2;w=3:107/2", "a colour in a look of version 1"},
        Damaged{"look/2;m=2;w=3:107", "a look of version 2 without a colour"},
        Damaged{"look/2;m=2;w=", "a look of version 2 without a colour"},
        Damaged{"look/2;m=2;w=3:107/0", "a colour that is not 1 to 16"},
        Damaged{"look/2;m=2;w=3:107/17", "a colour that is not 1 to 16"},
        Damaged{"look/2;m=2;w=3:107/02", "a colour that is not 1 to 16"},
        Damaged{"look/2;m=2;w=3:107/", "a colour that is not 1 to 16"},
        Damaged{"look/2;m=2;w=3:107/2/3", "a colour that is not 1 to 16"},
        Damaged{"look/2;m=2;w=3/2:107", "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=;p=1@0,0;x=1", "fields missing or extra"},
        Damaged{"look/1;m=5;w=", "no model 1 to 4"}, Damaged{"look/1;m=;w=", "no model 1 to 4"},
        Damaged{"look/1;m=2;x=", "no list of items"},
        Damaged{"look/1;m=2;w=3", "an item without its category"},
        Damaged{"look/1;m=2;w=3:", "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=3:0", "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=3:-4", "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=3:2147483648", "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=3:07", "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=5:1,3:2", "categories out of order or twice"},
        Damaged{"look/1;m=2;w=3:1,3:2", "categories out of order or twice"},
        Damaged{"look/1;m=2;w=3:1,", "an item without its category"},
        Damaged{"look/1;m=2;w=;q=1@0,0", "an unknown field"},
        Damaged{"look/1;m=2;w=;p=130", "a pet without its place"},
        Damaged{"look/1;m=2;w=;p=x@1,1", "a pet number that is not a positive number"},
        Damaged{"look/1;m=2;w=;p=1@1", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@1,2,3", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@1.,2", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@1.50,2", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@-0,2", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@nan,2", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@100000.01,2", "a pet place that is not two numbers"},
        Damaged{"look/1;m=2;w=;p=1@1e3,2", "a pet place that is not two numbers"},
        Damaged{std::string("look/1;m=2;w=3:1\0", 17), "an item number that is not a positive number"},
        Damaged{"look/1;m=2;w=" + std::string(Look::kMaxTextLength, '1'), "longer than any look"}));

TEST(LookText, RefusesMoreItemsThanAnyModelHas) {
    Look look;
    look.model = 1;
    // Exactly kMaxWorn categories, numbered from 1, are still accepted; the entry added below is
    // the first one too many.
    for (int c = 1; c <= int(Look::kMaxWorn); ++c) look.worn[c] = c;
    EXPECT_TRUE(Look::fromText(look.toText(), "full").has_value());
    look.worn[int(Look::kMaxWorn) + 1] = 1;
    LogCapture log;
    EXPECT_FALSE(Look::fromText(look.toText(), "over full").has_value());
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
