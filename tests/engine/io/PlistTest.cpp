// Property lists: every value kind of a fixture read into engine objects, written back and read again
// unchanged, and one log line (no object) for each kind of broken input.
#include "engine/io/Plist.h"
#include "engine/base/Values.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace engine;

namespace {

// Reads the sample property list and checks it value by value, writes it to a scratch folder and
// compares the copy through a recursive walk, then gives the same readers broken and deeply nested
// input. The trees come back as raw pointers that no test releases. The fixture drains the
// autorelease pool after each test instead, so a tree should not be used beyond the test that read
// it.
const std::string kFixture = std::string(MV_FIXTURE_DIR) + "/ui/sample.plist";

// A null dictionary is accepted, so a failed dynamic_cast at the call site ends as a failed
// comparison with "<missing>" and not as a crash.
std::string text(const Dictionary* d, const std::string& key) {
    const String* s = d ? d->stringForKey(key) : nullptr;
    return s ? s->getString() : "<missing>";
}

// Deep equality of value trees, with the path of the first difference in `where`.
bool same(const Ref* a, const Ref* b, std::string& where) {
    // The kind of `a` picks the branch and `b` must then cast to the same kind, so a Number never
    // equals a String.
    if (auto* da = dynamic_cast<const Dictionary*>(a)) {
        auto* db = dynamic_cast<const Dictionary*>(b);
        // Once the key lists agree, the loop can look up each key of `a` in `b`.
        if (!db || db->allKeys() != da->allKeys()) return where += " (keys)", false;
        for (const std::string& key : da->allKeys()) {
            std::string inner = where + "/" + key;
            // The longer path is copied back only on failure, so levels add up to something like
            // /bicolor[1]/stroke, while a match leaves `where` as it was.
            if (!same(da->objectForKey(key), db->objectForKey(key), inner)) return where = inner, false;
        }
        return true;
    }
    if (auto* aa = dynamic_cast<const Array*>(a)) {
        auto* ab = dynamic_cast<const Array*>(b);
        if (!ab || ab->count() != aa->count()) return where += " (count)", false;
        for (size_t i = 0; i < aa->count(); ++i) {
            std::string inner = where + "[" + std::to_string(i) + "]";
            if (!same(aa->objectAtIndex(i), ab->objectAtIndex(i), inner)) return where = inner, false;
        }
        return true;
    }
    if (auto* na = dynamic_cast<const Number*>(a)) {
        auto* nb = dynamic_cast<const Number*>(b);
        // The integer flag counts too: an integer 1 that came back as a real 1.0 has an equal
        // value but is still a difference.
        return nb && nb->getValue() == na->getValue() && nb->isInteger() == na->isInteger();
    }
    if (auto* ba = dynamic_cast<const Bool*>(a)) {
        auto* bb = dynamic_cast<const Bool*>(b);
        return bb && bb->getValue() == ba->getValue();
    }
    // Nulls and other kinds of object fail these casts and count as different, so two null trees
    // are not the same.
    auto* sa = dynamic_cast<const String*>(a);
    auto* sb = dynamic_cast<const String*>(b);
    return sa && sb && sa->getString() == sb->getString();
}

class PlistTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
    ScratchFolder dir;
};

TEST_F(PlistTest, TheFixtureReadsIntoEngineObjects) {
    Dictionary* root = Plist::dictionaryFromFile(kFixture);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->count(), 9u);
    Array* pens = root->arrayForKey("bicolor");
    ASSERT_NE(pens, nullptr);
    ASSERT_EQ(pens->count(), 2u);
    auto* first = dynamic_cast<Dictionary*>(pens->objectAtIndex(0));
    EXPECT_EQ(text(first, "pen"), "{255,0,128,255}");
    EXPECT_EQ(text(first, "stroke"), "{10, 20, 30, 40}");
    EXPECT_EQ(text(dynamic_cast<Dictionary*>(pens->objectAtIndex(1)), "stroke"), "");

    auto* count = dynamic_cast<Number*>(root->objectForKey("count"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isInteger());
    EXPECT_EQ(count->intValue(), -42);
    // 0.125 is a power of two and exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ(root->numberForKey("scale"), 0.125);
    EXPECT_FALSE(dynamic_cast<Number*>(root->objectForKey("scale"))->isInteger());
    ASSERT_NE(dynamic_cast<Bool*>(root->objectForKey("enabled")), nullptr);
    EXPECT_TRUE(dynamic_cast<Bool*>(root->objectForKey("enabled"))->getValue());
    EXPECT_FALSE(dynamic_cast<Bool*>(root->objectForKey("hidden"))->getValue());
    // `made` and `blob` are expected as plain strings, the last kind that same() compares.
    EXPECT_EQ(text(root, "made"), "2026-12-23T11:00:00Z");
    EXPECT_EQ(text(root, "blob"), "AAEC");
    EXPECT_EQ(text(root, "text & markup"), "a <b> & \"c\" ünï 你好");
    ASSERT_NE(root->dictionaryForKey("empty"), nullptr);
    EXPECT_EQ(root->dictionaryForKey("empty")->count(), 0u);
}

TEST_F(PlistTest, WritingAndReadingAgainGivesTheSameTree) {
    Dictionary* original = Plist::dictionaryFromFile(kFixture);
    ASSERT_NE(original, nullptr);
    const std::string path = dir / "copy.plist";
    ASSERT_TRUE(Plist::writeToFile(original, path));
    Ref* copy = Plist::objectFromFile(path);
    std::string where;
    EXPECT_TRUE(same(original, copy, where)) << "differs at " << where;
    // A second round gives the same text: nothing drifts.
    EXPECT_EQ(Plist::toXml(copy), Plist::toXml(original));
}

TEST_F(PlistTest, BrokenInputGivesNoObjectAndOneLogLineSayingWhy) {
    std::vector<damaged::DamagedFile> cases = damaged::plists();
    cases.push_back(
        {"value without key", damaged::plistOf("<dict><string>x</string></dict>"), "without <key>"});
    cases.push_back({"empty plist", "<plist></plist>", "no root object"});
    for (const damaged::DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "broken.plist";
        std::ofstream(path, std::ios::binary) << c.bytes;
        LogCapture log;
        EXPECT_EQ(Plist::objectFromFile(path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.logWord), std::string::npos) << log.lines()[0];
    }
    {
        // A sparse gigabyte is refused from its size, unread.
        const std::string path = dir / "huge.plist";
        std::ofstream(path, std::ios::binary) << "<plist>";
        std::filesystem::resize_file(path, 1ull << 30);
        LogCapture log;
        EXPECT_EQ(Plist::objectFromFile(path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("File too large"), std::string::npos) << log.lines()[0];
    }
    LogCapture log;
    EXPECT_EQ(Plist::dictionaryFromFile(dir / "absent.plist"), nullptr);
    std::ofstream(dir / "list.plist") << "<plist><array><true/></array></plist>";
    EXPECT_EQ(Plist::dictionaryFromFile(dir / "list.plist"), nullptr) << "the root is not a dictionary";
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(PlistTest, NestingWellBeyondAnyRealFileStillReads) {
    const std::string text = damaged::nestedArrays(100);
    Ref* node = Plist::objectFromData(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "deep");
    // Each pass steps one array inwards, and a null or wrong node stops the test at its level.
    // After 100 passes `node` must be the string in the innermost array.
    for (int level = 0; level < 100; ++level) {
        auto* array = dynamic_cast<Array*>(node);
        ASSERT_TRUE(array && array->count() == 1u) << "level " << level;
        node = array->objectAtIndex(0);
    }
    auto* leaf = dynamic_cast<String*>(node);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getString(), "x");
}

} // namespace
