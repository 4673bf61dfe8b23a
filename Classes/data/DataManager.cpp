/*
 * Turns rows of the installed content database into plain records and lookup texts. A getter
 * passes a lambda to readDatabase, which opens the shared Database, lets the lambda run its
 * queries and closes the connection again, so no connection stays open between calls. Rows go
 * through the parse functions, which log a bad field and still return a record. setDBFile has to
 * succeed first: until then _dbFile is empty, no installed file is found and the getters return
 * their fallback values.
 */
#include "Classes/data/DataManager.h"

#include "Classes/data/Database.h"
#include "Classes/data/DatabaseHelper.h"
#include "engine/base/Log.h"

#include <cstdlib>
#include <exception>

namespace {

// A field that will not read keeps it and the fields after it at their defaults.
template <class Row, class Fill> Row parseRow(const char* operation, Fill fill) {
    // The row lives outside the try, so what was read before an exception survives: if ImageName
    // throws in parseComponent, ID is kept while Scale and CategoryID stay 0. Catching here also
    // lets the caller's loop go on with the next row.
    Row row;
    try {
        fill(row);
    } catch (const std::exception& e) {
        engine::log("DataManager::%s Exception %s", operation, e.what());
    }
    return row;
}

} // namespace

DataManager* DataManager::sharedDataManager() {
    static DataManager instance;
    return &instance;
}

void DataManager::setDBFile(const std::string& file) {
    // createDatabase also returns true when it keeps an older installed copy because the asset is
    // unreadable, so the name is taken over in that case too.
    if (DatabaseHelper::sharedDatabaseHelper()->createDatabase(file)) _dbFile = file;
}

std::string DataManager::allCategorySql() {
    return "SELECT * FROM Category ORDER BY idx ASC";
}

std::string DataManager::categoryByTagSql() {
    // The placeholders are filled by position, Tag first and ModelID second, so their order must
    // match the list in getCategoryByTag.
    return "SELECT * FROM Category WHERE Tag=? and ModelID=? ORDER BY idx ASC";
}

std::string DataManager::componentsSql(int categoryId) {
    return "SELECT * FROM Component WHERE CategoryID=" + std::to_string(categoryId) + " ORDER BY idx ASC";
}

// The result passed in doubles as the fallback value. The read function must use the db it is
// given and not call another getter, because that would close the shared connection and leave
// later queries of the outer read without one.
template <class Result, class Read>
Result DataManager::readDatabase(const char* operation, Result result, Read read) {
    Database* db = Database::sharedDatabase();
    try {
        // databasePath gives an empty text when nothing is installed, and open refuses that, so
        // both failures end in this branch. A failed open has already closed the connection.
        if (!db->open(DatabaseHelper::sharedDatabaseHelper()->databasePath(_dbFile))) {
            engine::log("Data base open failed!");
            return result;
        }
        read(*db, result);
    } catch (const std::exception& e) {
        engine::log("DataManager::%s Exception %s", operation, e.what());
    }
    // Reached after an exception as well. The cursors are locals of the read function, so they are
    // destroyed before this close.
    db->close();
    return result;
}

std::vector<Category> DataManager::getAllCategory() {
    return readDatabase("getAllCategory", std::vector<Category>(), [this](Database& db, auto& result) {
        result = readCategories(db, allCategorySql(), {});
    });
}

// Shares getAllCategory's exception line.
std::vector<Category> DataManager::getCategoryByTag(const std::string& tag, const std::string& modelId) {
    return readDatabase("getAllCategory", std::vector<Category>(), [&](Database& db, auto& result) {
        result = readCategories(db, categoryByTagSql(), {tag, modelId});
    });
}

std::vector<ComponentInfo> DataManager::getComponentInfos(int categoryId) {
    return readDatabase("getComponentInfos", std::vector<ComponentInfo>(), [&](Database& db, auto& result) {
        // readComponent runs its own query while this cursor is still open; SQLite allows several
        // active statements on one connection. If a later row throws out of the loop, the
        // components gathered so far are still returned.
        auto records = db.query(componentsSql(categoryId));
        while (records && records->next()) result.push_back(readComponent(db, *records));
    });
}

ComponentInfo DataManager::getComponentInfo(int id) {
    return readDatabase("getComponentInfo", ComponentInfo(), [&](Database& db, auto& result) {
        // When no row comes the result stays default with ID 0, which Look::putOn recognises by
        // comparing the ID with the one it asked for.
        auto records = db.query({"*"}, {{"ID", std::to_string(id)}}, "Component");
        if (records && records->next()) result = readComponent(db, *records);
    });
}

std::string DataManager::getLanguage(const std::string& key, const std::string& languageCode) {
    // The result starts as the key itself, so a failed open, an unknown key or a text missing in
    // both languages needs no extra handling.
    return readDatabase("getLanguage", key, [&](Database& db, std::string& result) {
        auto records = db.query({"ID"}, {{"Description", key}}, "LanguageDescription");
        if (!records || !records->next()) return;
        int id = records->intForField("ID");
        // readComment changes the result only when it finds a row. A row that is found ends the
        // search even if its text is empty, so "en" is tried only when the wanted language has no
        // row.
        if (!readComment(db, id, languageCode, result)) readComment(db, id, "en", result);
    });
}

std::vector<Category> DataManager::readCategories(Database& db, const std::string& sql,
                                                  const std::vector<std::string>& parameters) {
    std::vector<Category> categories;
    auto records = db.query(sql, parameters);
    while (records && records->next()) categories.push_back(parseCategory(*records));
    return categories;
}

ComponentInfo DataManager::readComponent(Database& db, const Records& records) {
    ComponentInfo info = parseComponent(records);
    // The layers are looked up by the ID just parsed, so parsing comes first. This costs one query
    // per component: a category of 20 components takes 21 queries.
    info.textures = readTextures(db, info.ID);
    return info;
}

std::vector<ComponentTexture> DataManager::readTextures(Database& db, int componentId) {
    std::vector<ComponentTexture> textures;
    // Layers keep the order in which the rows arrive; ZOrder is carried along but does not sort
    // them here.
    auto records = db.query({"*"}, {{"ComponentID", std::to_string(componentId)}}, "ComponentTexture");
    while (records && records->next()) textures.push_back(parseComponentTexture(*records));
    return textures;
}

bool DataManager::readComment(Database& db, int descriptionId, const std::string& languageCode,
                              std::string& comment) {
    auto records = db.query(
        {"*"}, {{"DescriptionID", std::to_string(descriptionId)}, {"TypeID", languageCode}}, "Language");
    if (!records || !records->next()) return false;
    comment = records->textForField("Comment");
    return true;
}

Category DataManager::parseCategory(const Records& records) {
    return parseRow<Category>("parseCategory", [&](Category& category) {
        category.Name = records.textForField("Name");
        category.ID = records.intForField("ID");
    });
}

ComponentInfo DataManager::parseComponent(const Records& records) {
    return parseRow<ComponentInfo>("parseComponent", [&](ComponentInfo& info) {
        info.ID = records.intForField("ID");
        info.ImageName = records.textForField("ImageName");
        info.Scale = records.floatForField("Scale");
        info.CategoryID = records.intForField("CategoryID");
    });
}

ComponentTexture DataManager::parseComponentTexture(const Records& records) {
    return parseRow<ComponentTexture>("parseComponentTexture", [&](ComponentTexture& texture) {
        texture.ImageName = records.textForField("ImageName");
        texture.ZOrder = records.intForField("ZOrder");
        texture.Position = parsePosition(records.textForField("Position"));
    });
}

// For "{12,-3.5}" the braces are at 0 and 8, the inner text is "12,-3.5" and its comma is at 2,
// giving (12, -3.5).
engine::Vec2 DataManager::parsePosition(const std::string& text) {
    size_t open = text.find('{');
    size_t close = text.find('}');
    // A closing brace before the opening one must be refused here, since the unsigned length
    // computed below would wrap around.
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::string inner = text.substr(open + 1, close - open - 1);
    size_t comma = inner.find(',');
    bool twoParts = comma != std::string::npos && inner.find(',', comma + 1) == std::string::npos;
    // Exactly one comma with text on both sides is required. Without the two end checks "{,5}"
    // would come out as (0, 5), because strtod reads an empty text as 0.
    if (inner.find('{') != std::string::npos || !twoParts || comma == 0 || comma + 1 == inner.size())
        return {};
    auto number = [](const std::string& part) {
        return static_cast<float>(std::strtod(part.c_str(), nullptr));
    };
    return {number(inner.substr(0, comma)), number(inner.substr(comma + 1))};
}
