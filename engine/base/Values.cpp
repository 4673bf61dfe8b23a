// Value objects: strings, numbers, booleans, arrays and dictionaries of retained objects.
#include "engine/base/Values.h"

#include <algorithm>

namespace engine {

String* String::create(const std::string& s) {
    return createAutoreleased<String>(s);
}

Number* Number::create(double v, bool isInteger) {
    return createAutoreleased<Number>(v, isInteger);
}

Bool* Bool::create(bool v) {
    return createAutoreleased<Bool>(v);
}

Array* Array::create() {
    return createAutoreleased<Array>();
}

Array* Array::createWithCapacity(size_t n) {
    Array* array = create();
    // Only capacity is set aside; count() is still 0 and objects are added as usual.
    array->_items.reserve(n);
    return array;
}

void Array::insertObject(Ref* obj, size_t index) {
    // An index past the end is clamped to the size and so appends: with 3 items, index 10 inserts
    // at 3.
    _items.emplace(_items.begin() + static_cast<long>(std::min(index, _items.size())), obj);
}

void Array::removeObject(Ref* obj) {
    // Objects are matched by address, not by content: another String with the same text is not
    // found. An absent object leaves the array as it is.
    auto it =
        std::find_if(_items.begin(), _items.end(), [obj](const RefPtr<Ref>& p) { return p.get() == obj; });
    if (it != _items.end()) _items.erase(it);
}

void Array::removeObjectAtIndex(size_t i) {
    // An index out of range is ignored, as objectAtIndex() answers it with null.
    if (i < _items.size()) _items.erase(_items.begin() + static_cast<long>(i));
}

bool Array::containsObject(const Ref* obj) const {
    return indexOfObject(obj) >= 0;
}

long Array::indexOfObject(const Ref* obj) const {
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() == obj) return static_cast<long>(i);
    }
    return -1;
}

Dictionary* Dictionary::create() {
    return createAutoreleased<Dictionary>();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = _items.find(key);
    // setObject() stores no null, so a null result means that the key is absent.
    return it == _items.end() ? nullptr : it->second.get();
}

void Dictionary::setObject(Ref* obj, const std::string& key) {
    // Setting null removes the key, which keeps null values out of count() and allKeys().
    if (obj)
        _items[key] = obj;
    else
        _items.erase(key);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_items.size());
    // Keys come out in the map's sorted order, not in the order they were set. They are copies, so
    // the dictionary may be changed while the caller walks them.
    for (const auto& [key, value] : _items) keys.push_back(key);
    return keys;
}

const String* Dictionary::stringForKey(const std::string& key) const {
    // dynamic_cast passes null through, so one cast covers both a missing key and an object of
    // another type.
    return dynamic_cast<const String*>(objectForKey(key));
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const {
    return dynamic_cast<Array*>(objectForKey(key));
}

double Dictionary::numberForKey(const std::string& key, double defaultValue) const {
    Ref* obj = objectForKey(key);
    if (auto* number = dynamic_cast<Number*>(obj)) return number->getValue();
    // Booleans read as 1 or 0. Strings are not parsed: a String "12" yields the default.
    if (auto* flag = dynamic_cast<Bool*>(obj)) return flag->getValue() ? 1 : 0;
    return defaultValue;
}

} // namespace engine
