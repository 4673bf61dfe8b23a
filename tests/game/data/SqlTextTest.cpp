// The SQL texts the database layer builds from column lists, condition and value maps.
#include "Classes/data/SqlText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    // Becomes the last part of the generated test's name, so it has to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    // Holds the finished text: the SqlText call runs while the table is built, before any test
    // body starts.
    std::string built;
    std::string expected;
};

// Found by the test library through the namespace of TextCase. A failing case is then shown by its
// name and not as a dump of the object's bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class SqlTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(SqlTextTable, BuildsTheExactText) {
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Condition maps are written out of order on purpose, so a text that kept the order of writing
// would fail. In the rowid cases the output of rowidWhere is passed on as the condition text, and
// a negative rowid keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Operations, SqlTextTable,
    testing::Values(
        TextCase{"SelectOneCondition", SqlText::select({"*"}, {{"ComponentID", "12"}}, "ComponentTexture"),
                 "SELECT * FROM ComponentTexture WHERE ComponentID='12'"},
        TextCase{"SelectSortsConditions",
                 SqlText::select({"*"}, {{"TypeID", "en"}, {"DescriptionID", "3"}}, "Language"),
                 "SELECT * FROM Language WHERE DescriptionID='3' AND TypeID='en'"},
        TextCase{"SelectNoConditions", SqlText::select({"*"}, {}, "Category"), "SELECT * FROM Category"},
        TextCase{"SelectColumnList", SqlText::select({"ID", "Name", "idx"}, {{"Tag", "3"}}, "Category"),
                 "SELECT ID,Name,idx FROM Category WHERE Tag='3'"},
        TextCase{"UpdateTexts", SqlText::update("ID=4", "Visible=1", "Component"),
                 "UPDATE Component SET Visible=1 WHERE ID=4"},
        TextCase{"UpdateRowid", SqlText::update(SqlText::rowidWhere(7), "Visible=1", "Component"),
                 "UPDATE Component SET Visible=1 WHERE ROWID = 7"},
        TextCase{"UpdateMaps",
                 SqlText::update(SqlText::whereText({{"b", "2"}, {"a", "1"}}),
                                 SqlText::setText({{"y", "v"}, {"x", "u"}}), "T"),
                 "UPDATE T SET x='u',y='v' WHERE a='1' AND b='2'"},
        TextCase{"InsertTexts", SqlText::insert("ID,Name", "1,'hat'", "Category"),
                 "INSERT INTO Category(ID,Name) VALUES(1,'hat')"},
        TextCase{"InsertMap", SqlText::insert({{"Name", "hat"}, {"ID", "1"}}, "Category"),
                 "INSERT INTO Category('ID','Name') VALUES('1','hat')"},
        TextCase{"RemoveText", SqlText::remove("ID=3", "Category"), "DELETE FROM Category WHERE ID=3"},
        TextCase{"RemoveRowid", SqlText::remove(SqlText::rowidWhere(-2), "Category"),
                 "DELETE FROM Category WHERE ROWID = -2"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(SqlText, ConditionsComeInSortedColumnOrderNotInsertionOrder) {
    SqlText::Map conditions;
    conditions["b"] = "2";
    conditions["a"] = "1";
    conditions["B"] = "0"; // byte-wise: upper case sorts first
    EXPECT_EQ(SqlText::whereText(conditions), "B='0' AND a='1' AND b='2'");
    EXPECT_EQ(SqlText::setText(conditions), "B='0',a='1',b='2'");
}

// Doubling happens inside the value before the outer quotes go on. A value of two quotes becomes
// four, and the enclosing pair makes six.
TEST(SqlText, SingleQuotesInsideValuesAreDoubled) {
    EXPECT_EQ(SqlText::quoted("it's"), "'it''s'");
    EXPECT_EQ(SqlText::quoted("''"), "''''''");
    // The four quotes in the value come out as eight, so the whole of it stays one literal and its
    // OR does not become part of the condition.
    EXPECT_EQ(SqlText::select({"ID"}, {{"Description", "x' OR '1'='1"}}, "LanguageDescription"),
              "SELECT ID FROM LanguageDescription WHERE Description='x'' OR ''1''=''1'");
    // Insert from a map quotes the column names as well as the values, so a quote in a name is
    // doubled too.
    EXPECT_EQ(SqlText::insert({{"Na'me", "O'Hara"}}, "T"), "INSERT INTO T('Na''me') VALUES('O''Hara')");
    EXPECT_EQ(SqlText::setText({{"Name", "a'b"}}), "Name='a''b'");
}

TEST(SqlText, EmptyColumnNamesAreSkipped) {
    // The empty name sorts before ID, so skipping it must not leave a separator in front of the
    // first real column.
    SqlText::Map withEmpty{{"", "ignored"}, {"ID", "5"}};
    EXPECT_EQ(SqlText::select({"*"}, withEmpty, "Category"), "SELECT * FROM Category WHERE ID='5'");
    // With the empty name as the one condition nothing is left to compare, and the word WHERE has
    // to go as well.
    EXPECT_EQ(SqlText::select({"*"}, {{"", "only"}}, "Category"), "SELECT * FROM Category");
    EXPECT_EQ(SqlText::insert(withEmpty, "Category"), "INSERT INTO Category('ID') VALUES('5')");
    EXPECT_EQ(SqlText::setText(withEmpty), "ID='5'");
}

} // namespace
