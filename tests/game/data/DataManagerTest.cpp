// The content catalogue read from a small installed database.
#include "Classes/data/DataManager.h"
#include "tests/support/FixtureDatabase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace {

// The tests read a small catalogue, built here from SQL text, through the manager's query methods.
// A fixture test first calls install, which turns a script into a SQLite file, stores its bytes as
// an asset and has the manager select it; lookups made before a database is selected fail to open.
// Rows are inserted out of idx order, so a sorted result cannot be mistaken for insertion order.
// Position parsing is static and is tested without a database.
const char* kCatalogue = R"sql(
CREATE TABLE Category(ID INTEGER, Name TEXT, Tag INTEGER, ModelID INTEGER, idx INTEGER, Button TEXT);
INSERT INTO Category VALUES (5, 'hair', 3, 1, 2, 'b5'), (2, 'dress', 3, 1, 1, 'b2'), (7, 'pet', 3, 2, 0, 'b7'),
                            (9, 'shoes', 1, 1, 3, 'b9');
CREATE TABLE Component(ID INTEGER, CategoryID INTEGER, ImageName TEXT, Scale REAL, idx INTEGER, Visible INTEGER);
INSERT INTO Component VALUES (12, 2, 'dress_b', 0.5, 2, 1), (11, 2, 'dress_a', 1.0, 1, 1),
                             (13, 2, 'dress_c', 0.75, 3, 1), (20, 5, 'hair_a', 1.25, 1, 1);
CREATE TABLE ComponentTexture(ComponentID INTEGER, ImageName TEXT, ZOrder INTEGER, Position TEXT);
INSERT INTO ComponentTexture VALUES (12, 'dress_b_back', 5, '{1,2}'), (11, 'dress_a', 30, '{12.5,-30}'),
                                    (12, 'dress_b_front', 40, '{3, 4}'), (20, 'hair_a', 60, '12,30');
CREATE TABLE LanguageDescription(ID INTEGER, Description TEXT);
INSERT INTO LanguageDescription VALUES (1, 'yes'), (2, 'no'), (3, 'quit'), (4, 'it''s');
CREATE TABLE Language(DescriptionID INTEGER, TypeID TEXT, Comment TEXT);
INSERT INTO Language VALUES (1, 'en', 'Yes'), (1, 'de', 'Ja'), (3, 'de', 'Beenden?'), (4, 'en', 'It is'),
                            (3, 'en', NULL);
)sql";

// Keeps the order of the input, so one comparison checks both which categories came back and in
// what order.
std::vector<int> ids(const std::vector<Category>& categories) {
    std::vector<int> out;
    for (const auto& c : categories) out.push_back(c.ID);
    return out;
}

class CatalogueTest : public testing::Test {
protected:
    // Installs a database built from `script` as the asset "Database/data.sqlite" and selects it.
    void install(const std::string& script) {
        std::string built = scratch.path() + "/built.sqlite";
        { FixtureDatabase fixture(built, script); }
        // The inner braces end the fixture object's life before the file is read, so the bytes are
        // taken only after the builder has finished with it.
        scratch.writeAsset("Database/data.sqlite", ScratchDirectory::readFile(built));
        manager.setDBFile("Database/data.sqlite");
    }

    // Declared before the manager and so destroyed after it: the directory object outlives
    // whatever uses its files.
    ScratchDirectory scratch;
    DataManager manager;
};

TEST_F(CatalogueTest, CategoriesComeInIdxOrder) {
    install(kCatalogue);
    auto all = manager.getAllCategory();
    // Inserted as 5, 2, 7, 9 with idx 2, 1, 0, 3, so sorting by idx gives 7, 2, 5, 9.
    EXPECT_EQ(ids(all), (std::vector<int>{7, 2, 5, 9}));
    EXPECT_EQ(all[1].Name, "dress");
    // Both conditions must hold: category 7 also has Tag 3 but belongs to ModelID 2, and category
    // 9 has ModelID 1 but Tag 1.
    EXPECT_EQ(ids(manager.getCategoryByTag("3", "1")), (std::vector<int>{2, 5}));
    EXPECT_EQ(ids(manager.getCategoryByTag("3", "2")), std::vector<int>{7});
    EXPECT_TRUE(manager.getCategoryByTag("2", "1").empty());
}

TEST_F(CatalogueTest, CategoryByTagTextsCannotChangeTheQuery) {
    install(kCatalogue);
    // Pasted into the statement, this would read Tag=3 or 1=1 and ModelID=1 and match all four
    // rows. Given as the value for a placeholder, it is one text that equals no integer Tag.
    EXPECT_TRUE(manager.getCategoryByTag("3 or 1=1", "1").empty());
    EXPECT_TRUE(manager.getCategoryByTag("3", "1 or 1=1").empty());
    EXPECT_TRUE(manager.getCategoryByTag("3", "1' OR '1'='1").empty());
    EXPECT_EQ(DataManager::categoryByTagSql(),
              "SELECT * FROM Category WHERE Tag=? and ModelID=? ORDER BY idx ASC");
}

TEST_F(CatalogueTest, ComponentsComeInIdxOrderWithTheirTexturesInStoredOrder) {
    install(kCatalogue);
    // Components 12, 11 and 13 are stored in that order with idx 2, 1 and 3, so they come back as
    // 11, 12, 13.
    auto components = manager.getComponentInfos(2);
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].ID, 11);
    EXPECT_EQ(components[1].ID, 12);
    EXPECT_EQ(components[2].ID, 13);
    EXPECT_EQ(components[0].CategoryID, 2);
    EXPECT_EQ(components[0].ImageName, "dress_a");
    EXPECT_FLOAT_EQ(components[1].Scale, 0.5f);

    ASSERT_EQ(components[0].textures.size(), 1u);
    EXPECT_EQ(components[0].textures[0].ImageName, "dress_a");
    EXPECT_EQ(components[0].textures[0].ZOrder, 30);
    EXPECT_EQ(components[0].textures[0].Position, engine::Vec2(12.5f, -30));
    // The two rows of component 12 are separated in the table by the row of component 11, so
    // textures are matched by ComponentID and not by their place in the table.
    ASSERT_EQ(components[1].textures.size(), 2u);
    EXPECT_EQ(components[1].textures[0].ImageName, "dress_b_back");
    EXPECT_EQ(components[1].textures[1].ImageName, "dress_b_front");
    // Stored as {3, 4}: the space after the comma does not upset the parser.
    EXPECT_EQ(components[1].textures[1].Position, engine::Vec2(3, 4));
    // Component 13 has no texture rows. It is still returned, with an empty list.
    EXPECT_TRUE(components[2].textures.empty());
    EXPECT_EQ(DataManager::componentsSql(2), "SELECT * FROM Component WHERE CategoryID=2 ORDER BY idx ASC");
}

TEST_F(CatalogueTest, OneComponentByNumber) {
    install(kCatalogue);
    ComponentInfo hair = manager.getComponentInfo(20);
    EXPECT_EQ(hair.ID, 20);
    EXPECT_EQ(hair.CategoryID, 5);
    EXPECT_FLOAT_EQ(hair.Scale, 1.25f);
    ASSERT_EQ(hair.textures.size(), 1u);
    // Text without braces gives the zero point, but the texture itself is kept.
    EXPECT_EQ(hair.textures[0].Position, engine::Vec2(0, 0)); // stored as 12,30
}

TEST_F(CatalogueTest, UnknownNumbersGiveEmptyResultsWithoutLogLines) {
    install(kCatalogue);
    // Capturing starts after install, so only lines written by the lookups below are counted.
    LogCapture log;
    EXPECT_TRUE(manager.getComponentInfos(99).empty());
    ComponentInfo none = manager.getComponentInfo(404);
    // A single lookup has no separate failure result: ID 0, which no component in this catalogue
    // has, tells the caller that nothing was found.
    EXPECT_EQ(none.ID, 0);
    EXPECT_EQ(none.CategoryID, 0);
    EXPECT_EQ(none.ImageName, "");
    EXPECT_EQ(none.Scale, 0.0f);
    EXPECT_TRUE(none.textures.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CatalogueTest, LanguageFallsBackToEnglishThenToTheKey) {
    install(kCatalogue);
    struct Case {
        std::string key, language, text;
    };
    // The wanted language is tried first, then en, then the key itself. "yes" in fr has no row and
    // gives the English "Yes"; "no" has no translation at all and gives "no". "quit" in fr stops
    // at its English row although the comment there is NULL, so the result is empty and not the
    // key.
    for (const Case& c : {Case{"yes", "de", "Ja"}, Case{"yes", "fr", "Yes"}, Case{"yes", "en", "Yes"},
                          Case{"no", "fr", "no"}, Case{"quit", "fr", ""}, Case{"quit", "de", "Beenden?"},
                          Case{"maybe", "en", "maybe"}, Case{"it's", "en", "It is"}}) {
        EXPECT_EQ(manager.getLanguage(c.key, c.language), c.text) << c.key << " in " << c.language;
    }
}

TEST_F(CatalogueTest, UnpreparableQueriesYieldNoRows) {
    // The script leaves out the ComponentTexture and Category tables, so the component query works
    // while the texture and category queries cannot be prepared.
    install("CREATE TABLE Component(ID INTEGER, CategoryID INTEGER, ImageName TEXT, Scale REAL, idx INTEGER);"
            "INSERT INTO Component VALUES (1, 4, 'bag', 1, 0);");
    std::vector<ComponentInfo> components;
    testing::internal::CaptureStdout();
    components = manager.getComponentInfos(4);
    EXPECT_TRUE(manager.getAllCategory().empty());
    std::string out = testing::internal::GetCapturedStdout();
    // A failed texture query costs the component its textures only; the component stays in the
    // result.
    ASSERT_EQ(components.size(), 1u);
    EXPECT_TRUE(components[0].textures.empty());
    // The lines follow the order of the calls: the texture query for component 1 fails first, then
    // the category query.
    EXPECT_EQ(out,
              "QueryWithString.sqlite3_prepare error %sSELECT * FROM ComponentTexture WHERE ComponentID='1'\n"
              "QueryWithString.sqlite3_prepare error %sSELECT * FROM Category ORDER BY idx ASC\n");
}

TEST_F(CatalogueTest, EveryOperationFailsToOpenBeforeADatabaseIsSet) {
    install(kCatalogue); // installed, but `fresh` was never told to use it
    DataManager fresh;
    LogCapture log;
    EXPECT_TRUE(fresh.getAllCategory().empty());
    EXPECT_TRUE(fresh.getCategoryByTag("3", "1").empty());
    EXPECT_TRUE(fresh.getComponentInfos(2).empty());
    EXPECT_EQ(fresh.getComponentInfo(12).ID, 0);
    EXPECT_EQ(fresh.getLanguage("yes", "de"), "yes");
    // One line for each of the five calls: a failed open ends the operation at once, so no
    // follow-up query for textures or English text adds another.
    EXPECT_EQ(log.lines(), std::vector<std::string>(5, "Data base open failed!"));
}

TEST_F(CatalogueTest, FailedSetDBFileKeepsTheWorkingName) {
    install(kCatalogue);
    testing::internal::CaptureStdout();
    // No asset of this name was written, so the switch fails. What it prints is captured and
    // dropped.
    manager.setDBFile("Database/other.sqlite");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager.getAllCategory().size(), 4u) << "still reading the working database";
}

TEST(CataloguePosition, ReadsOnlyTwoPartsBetweenBraces) {
    struct Case {
        std::string text;
        engine::Vec2 point;
    };
    // Text outside the braces is ignored and a number is read from the front of its part, so
    // {3px,4} gives 3,4 and {a,2} gives 0,2. A wrong shape gives the zero point as a whole, never
    // half a point: {1,} does not become 1,0. That covers a third part, an empty part, a missing
    // comma or brace, a second opening brace and a closing brace that comes first.
    for (const Case& c : {Case{"{12.5,-30}", {12.5f, -30}}, Case{"{ 7 , 8}", {7, 8}}, Case{"x{4,5}y", {4, 5}},
                          Case{"{3px,4}", {3, 4}}, Case{"{a,2}", {0, 2}}, Case{"12,30", {}},
                          Case{"{1,2,3}", {}}, Case{"{,2}", {}}, Case{"{1,}", {}}, Case{"{1 2}", {}},
                          Case{"}{1,2}", {}}, Case{"{1,{2}", {}}, Case{"{1,2", {}}, Case{"", {}}}) {
        engine::Vec2 p = DataManager::parsePosition(c.text);
        EXPECT_EQ(p, c.point) << c.text << " gave " << p.x << "," << p.y;
    }
}

} // namespace
