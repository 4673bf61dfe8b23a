// Builds the SQL texts of the database layer. Maps are walked in ascending key order, entries with an empty
// column name are skipped, and every text placed between single quotes has its single quotes doubled.
#pragma once

#include <map>
#include <string>
#include <vector>

class SqlText {
public:
    using Map = std::map<std::string, std::string>;

    // 'text' with every ' inside doubled: always one SQL string literal.
    static std::string quoted(const std::string& text);
    // a,b,c
    static std::string columnList(const std::vector<std::string>& columns);
    // a='1' AND b='2' (empty for an empty map)
    static std::string whereText(const Map& conditions);
    // a='1',b='2'
    static std::string setText(const Map& values);
    // ROWID = 7
    static std::string rowidWhere(int rowid);

    static std::string select(const std::vector<std::string>& columns, const Map& conditions,
                              const std::string& table);
    static std::string update(const std::string& where, const std::string& set, const std::string& table);
    static std::string insert(const std::string& columns, const std::string& values,
                              const std::string& table);
    // Column names and values both become quoted lists.
    static std::string insert(const Map& values, const std::string& table);
    static std::string remove(const std::string& where, const std::string& table);
};
