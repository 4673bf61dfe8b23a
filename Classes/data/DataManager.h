// The read-only content catalogue: categories, components with their picture layers, and localised texts.
// Every operation opens the installed database, runs its queries and closes it again; failures are logged to
// the engine's debug log and give an empty result.
#pragma once

#include "Classes/data/Category.h"
#include "Classes/data/ComponentInfo.h"
#include "Classes/data/ComponentTexture.h"
#include "engine/base/Types.h"

#include <string>
#include <vector>

class Database;
class Records;

class DataManager {
public:
    static DataManager* sharedDataManager();
    // The content database the game ships.
    static constexpr const char* kContentDatabase = "Database/data.sqlite";

    // Installs the database asset `file` into writable storage and uses it; on failure the stored name stays.
    void setDBFile(const std::string& file);

    std::vector<Category> getAllCategory();
    // Both arguments are decimal texts, bound as parameters.
    std::vector<Category> getCategoryByTag(const std::string& tag, const std::string& modelId);
    std::vector<ComponentInfo> getComponentInfos(int categoryId);
    // An empty record when no component has the number.
    ComponentInfo getComponentInfo(int id);
    // The text for `key` in `languageCode`, else in "en", else `key` itself.
    std::string getLanguage(const std::string& key, const std::string& languageCode);

    // Row readers over the current row of a cursor.
    Category parseCategory(const Records& records);
    ComponentInfo parseComponent(const Records& records);
    ComponentTexture parseComponentTexture(const Records& records);

    // "{x,y}" read as a point; any other form gives (0, 0).
    static engine::Vec2 parsePosition(const std::string& text);

    static std::string allCategorySql();
    static std::string categoryByTagSql();
    static std::string componentsSql(int categoryId);

private:
    // Opens the database, calls read(db, result), closes it. An exception is logged as
    // "DataManager::<operation> Exception <text>" and what was collected is returned.
    template <class Result, class Read> Result readDatabase(const char* operation, Result result, Read read);

    std::vector<Category> readCategories(Database& db, const std::string& sql,
                                         const std::vector<std::string>& parameters);
    // The component on the cursor's row with its texture layers, read with one more query.
    ComponentInfo readComponent(Database& db, const Records& records);
    std::vector<ComponentTexture> readTextures(Database& db, int componentId);
    // The "Comment" of the Language row for the key number and language, if one comes.
    bool readComment(Database& db, int descriptionId, const std::string& languageCode, std::string& comment);

    std::string _dbFile;
};
