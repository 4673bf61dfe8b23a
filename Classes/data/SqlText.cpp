/*
 * Puts SQL statements together as plain text. Values from maps pass through quoted(), while table
 * names, column lists and ready-made clauses are inserted as given. joinTerms() does the walking
 * for the WHERE, SET and INSERT lists, and the statement builders place those pieces in their
 * templates.
 */
#include "Classes/data/SqlText.h"

namespace {

// Joins one term per entry with a non-empty column name, separated by `separator`.
template <class Term>
std::string joinTerms(const SqlText::Map& map, const std::string& separator, Term term) {
    std::string text;
    for (const auto& [name, value] : map) {
        if (name.empty()) continue;
        // Text is still empty only before the first term, so skipped entries leave no stray
        // separator.
        if (!text.empty()) text += separator;
        text += term(name, value);
    }
    return text;
}

std::string assignment(const std::string& name, const std::string& value) {
    return name + "=" + SqlText::quoted(value);
}

} // namespace

std::string SqlText::quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        // O'Neil becomes 'O''Neil', which SQL reads back as O'Neil.
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string SqlText::columnList(const std::vector<std::string>& columns) {
    std::string text;
    for (const auto& column : columns) text += column + ",";
    // Drops the comma after the last column; an empty list stays empty.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string SqlText::whereText(const Map& conditions) {
    return joinTerms(conditions, " AND ", assignment);
}

std::string SqlText::setText(const Map& values) {
    return joinTerms(values, ",", assignment);
}

std::string SqlText::rowidWhere(int rowid) {
    return "ROWID = " + std::to_string(rowid);
}

std::string SqlText::select(const std::vector<std::string>& columns, const Map& conditions,
                            const std::string& table) {
    std::string sql = "SELECT " + columnList(columns) + " FROM " + table;
    std::string where = whereText(conditions);
    // Without conditions the clause is left out and the query returns every row.
    if (!where.empty()) sql += " WHERE " + where;
    return sql;
}

std::string SqlText::update(const std::string& where, const std::string& set, const std::string& table) {
    // WHERE is always written, so `where` must not be empty; whereText() of an empty map is.
    return "UPDATE " + table + " SET " + set + " WHERE " + where;
}

std::string SqlText::insert(const std::string& columns, const std::string& values, const std::string& table) {
    return "INSERT INTO " + table + "(" + columns + ") " + "VALUES(" + values + ")";
}

std::string SqlText::insert(const Map& values, const std::string& table) {
    auto quotedName = [](const std::string& name, const std::string&) { return quoted(name); };
    auto quotedValue = [](const std::string&, const std::string& value) { return quoted(value); };
    // Both lists walk the same map and skip the same entries, so names and values pair up: {a:1,
    // b:2} gives ('a','b') VALUES('1','2').
    return insert(joinTerms(values, ",", quotedName), joinTerms(values, ",", quotedValue), table);
}

std::string SqlText::remove(const std::string& where, const std::string& table) {
    return "DELETE FROM " + table + " WHERE " + where;
}
