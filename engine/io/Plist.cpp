/*
 * Turns XML property lists into trees of engine objects and writes such trees back as XML. Reading
 * goes from the file's bytes through a pugixml document to a recursive Parser, where a null result
 * passes up through the levels and ends the parse. The parser keeps the reason, and objectFromData
 * logs it with the name of the source. Writing walks the objects with writeValue, which lays out
 * keys and values in the order parseDict expects, and hands the finished text to FileUtils in one
 * piece.
 */
#include "engine/io/Plist.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace engine {

namespace {

// Containers nest at most this deep. The parser recurses once per level, and so do the destructors of the
// tree it builds, so a hostile file nested many thousand levels deep would otherwise overflow the stack.
constexpr int kMaxDepth = 128;

// Parsing stops at the first problem; its description becomes the one log line for the file.
class Parser {
public:
    RefPtr<Ref> parseValue(const pugi::xml_node& node);
    // Empty until a parse fails; a null result from parseValue is the signal to read it.
    const std::string& error() const { return _error; }

private:
    // The first reason is kept, and the null result lets a caller report and give up in one
    // statement.
    RefPtr<Ref> fail(const std::string& why) {
        if (_error.empty()) _error = why;
        return nullptr;
    }
    RefPtr<Ref> parseDict(const pugi::xml_node& node);
    RefPtr<Ref> parseArray(const pugi::xml_node& node);
    RefPtr<Ref> parseContainer(const pugi::xml_node& node, bool dict);
    RefPtr<Ref> parseNumber(const pugi::xml_node& node, bool integer);
    std::string _error;
    int _depth = 0;
};

// Picks the object type from the element name, matching case exactly. Null means failure and
// nothing else: a false or an empty string is still an object.
RefPtr<Ref> Parser::parseValue(const pugi::xml_node& node) {
    const std::string name = node.name();
    if (name == "dict" || name == "array") return parseContainer(node, name == "dict");
    // Dates and data are passed on as text without decoding, so writeValue later puts them out as
    // plain strings.
    if (name == "string" || name == "date" || name == "data")
        return RefPtr<Ref>(String::create(node.text().get()));
    if (name == "integer") return parseNumber(node, true);
    if (name == "real") return parseNumber(node, false);
    if (name == "true") return RefPtr<Ref>(Bool::create(true));
    if (name == "false") return RefPtr<Ref>(Bool::create(false));
    return fail("unknown element <" + name + ">");
}

RefPtr<Ref> Parser::parseContainer(const pugi::xml_node& node, bool dict) {
    // Tested before the count goes up: 128 nested containers are accepted, and the next one finds
    // _depth at 128 and fails.
    if (_depth == kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    ++_depth;
    RefPtr<Ref> value = dict ? parseDict(node) : parseArray(node);
    // The count drops back even when the container failed, so it measures nesting and siblings do
    // not add up.
    --_depth;
    return value;
}

// Keys and values are siblings in the XML, so haveKey remembers which of the two is due. Given
// key, integer, key, the loop stores one pair and the check after it rejects the leftover key.
RefPtr<Ref> Parser::parseDict(const pugi::xml_node& node) {
    RefPtr<Dictionary> dict(Dictionary::create());
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child : node.children()) {
        // Comments and loose text between elements are skipped, so they do not upset the turns of
        // key and value.
        if (child.type() != pugi::node_element) continue;
        if (!haveKey) {
            if (std::strcmp(child.name(), "key") != 0) return fail("<dict> entry without <key>");
            key = child.text().get();
            haveKey = true;
            continue;
        }
        RefPtr<Ref> value = parseValue(child);
        if (!value) return nullptr;
        dict->setObject(value.get(), key);
        haveKey = false;
    }
    if (haveKey) return fail("<key>" + key + "</key> without a value");
    return RefPtr<Ref>(dict.get());
}

// Items keep their document order. One bad item rejects the whole array, as a gap would shift the
// indexes after it.
RefPtr<Ref> Parser::parseArray(const pugi::xml_node& node) {
    RefPtr<Array> array(Array::create());
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        RefPtr<Ref> value = parseValue(child);
        if (!value) return nullptr;
        array->addObject(value.get());
    }
    return RefPtr<Ref>(array.get());
}

RefPtr<Ref> Parser::parseNumber(const pugi::xml_node& node, bool integer) {
    const char* text = node.text().get();
    char* end = nullptr;
    // Both conversions leave end at the first character they cannot use. Integer text 1.5 stops at
    // the point and is rejected below, while 12 and a newline passes once the blanks are skipped.
    // Integers are held as double, so above 2^53 neighbours merge: 9007199254740993 becomes
    // 9007199254740992.
    double value = integer ? static_cast<double>(std::strtoll(text, &end, 10)) : std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == text || (end && *end != '\0')) return fail(std::string("bad number \"") + text + "\"");
    return RefPtr<Ref>(Number::create(value, integer));
}

void writeValue(pugi::xml_node parent, const Ref* obj) {
    if (auto* dict = dynamic_cast<const Dictionary*>(obj)) {
        pugi::xml_node node = parent.append_child("dict");
        for (const std::string& key : dict->allKeys()) {
            // The key goes in right before its value, since position alone ties the two together
            // on reading.
            node.append_child("key").text().set(key.c_str());
            writeValue(node, dict->objectForKey(key));
        }
    } else if (auto* array = dynamic_cast<const Array*>(obj)) {
        pugi::xml_node node = parent.append_child("array");
        for (const auto& item : *array) writeValue(node, item.get());
    } else if (auto* number = dynamic_cast<const Number*>(obj)) {
        char text[64];
        // Integers are held as doubles; clamping keeps the conversion defined for huge values.
        if (number->isInteger())
            std::snprintf(text, sizeof text, "%lld",
                          static_cast<long long>(std::clamp(number->getValue(), -9.2e18, 9.2e18)));
        else
            std::snprintf(text, sizeof text, "%.17g", number->getValue());
        // The element name carries the integer flag: a real of 2 is printed as 2 but still comes
        // back as a real.
        parent.append_child(number->isInteger() ? "integer" : "real").text().set(text);
    } else if (auto* flag = dynamic_cast<const Bool*>(obj)) {
        parent.append_child(flag->getValue() ? "true" : "false");
    } else {
        // A null obj fails the casts above too and ends here as an empty string.
        auto* str = dynamic_cast<const String*>(obj);
        parent.append_child("string").text().set(str ? str->getCString() : "");
    }
}

} // namespace

Ref* Plist::objectFromData(const uint8_t* data, size_t size, const std::string& name) {
    static const char kBinaryMagic[] = "bplist";
    // The size test comes first so that memcmp does not read past a shorter buffer.
    if (size >= 6 && std::memcmp(data, kBinaryMagic, 6) == 0) {
        log("Plist: %s is a binary property list, which is not supported", name.c_str());
        return nullptr;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data, size);
    if (!parsed) {
        log("Plist: %s is not valid XML (%s at offset %td)", name.c_str(), parsed.description(),
            parsed.offset);
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    // The plist wrapper is optional: a document that starts with a dict is parsed from there.
    // Inside a wrapper the first child element is the root and later ones are ignored.
    if (std::strcmp(root.name(), "plist") == 0)
        root = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (!root) {
        log("Plist: %s has no root object", name.c_str());
        return nullptr;
    }
    Parser parser;
    RefPtr<Ref> value = parser.parseValue(root);
    if (!value) {
        log("Plist: %s is malformed: %s", name.c_str(), parser.error().c_str());
        return nullptr;
    }
    // Every object came from create(), so the pool already holds the reference handed to the caller.
    return value.get();
}

Ref* Plist::objectFromFile(const std::string& path) {
    std::error_code error;
    // Within this class the name means Plist's own cap of 16 MiB, not the 64 MiB of FileUtils.
    auto data = FileUtils::getInstance().getFileData(path, &error, kMaxFileBytes);
    if (!data) {
        log("Plist: cannot read %s (%s)", path.c_str(), error.message().c_str());
        return nullptr;
    }
    return objectFromData(data->data(), data->size(), path);
}

Dictionary* Plist::dictionaryFromFile(const std::string& path) {
    Ref* root = objectFromFile(path);
    // objectFromFile has already logged the reason, so nothing is added here.
    if (!root) return nullptr;
    auto* dict = dynamic_cast<Dictionary*>(root);
    if (!dict) log("Plist: the root of %s is not a dictionary", path.c_str());
    return dict;
}

std::string Plist::toXml(const Ref* root) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeValue(plist, root);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

bool Plist::writeToFile(const Ref* root, const std::string& path) {
    if (FileUtils::getInstance().writeFileAtomically(path, toXml(root))) return true;
    log("Plist: cannot write %s", path.c_str());
    return false;
}

} // namespace engine
