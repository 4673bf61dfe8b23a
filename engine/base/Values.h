// Reference-counted value objects: user objects of nodes and the contents of property lists.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class String : public Ref {
public:
    static String* create(const std::string& s);
    // The reference points into this object, so it must not outlive it; another init() changes the
    // text seen through it.
    const std::string& getString() const { return _s; }
    const char* getCString() const { return _s.c_str(); }
    bool init(const std::string& s) { _s = s; return true; }

private:
    std::string _s;
};

class Number : public Ref {
public:
    static Number* create(double v, bool isInteger = false);
    double getValue() const { return _v; }
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The value must fit an int,
    // since the language leaves other casts undefined.
    int intValue() const { return static_cast<int>(_v); }
    // Float holds fewer digits than the stored double: 16777217 comes back as 16777216.
    float floatValue() const { return static_cast<float>(_v); }
    // Reports what the creator passed. The value is neither checked nor rounded, so create(2.5,
    // true) still holds 2.5.
    bool isInteger() const { return _isInteger; }
    bool init(double v, bool isInteger) { _v = v; _isInteger = isInteger; return true; }

private:
    double _v = 0;
    bool _isInteger = false;
};

// A type apart from Number, so a cast can tell true from 1; Dictionary::numberForKey() accepts
// both.
class Bool : public Ref {
public:
    static Bool* create(bool v);
    bool getValue() const { return _v; }
    bool init(bool v) { _v = v; return true; }

private:
    bool _v = false;
};

// Ordered array of retained objects.
class Array : public Ref {
public:
    static Array* create();
    static Array* createWithCapacity(size_t n);
    bool init() { return true; }

    size_t count() const { return _items.size(); }
    // An index past the end gives null, so a caller may probe without asking count() first.
    Ref* objectAtIndex(size_t i) const { return i < _items.size() ? _items[i].get() : nullptr; }
    Ref* lastObject() const { return _items.empty() ? nullptr : _items.back().get(); }
    // Duplicates are allowed. Each one has its own entry, and removeObject() takes away one per
    // call.
    void addObject(Ref* obj) { _items.emplace_back(obj); }
    void insertObject(Ref* obj, size_t index);
    void removeObject(Ref* obj); // first occurrence
    void removeObjectAtIndex(size_t i);
    void removeAllObjects() { _items.clear(); }
    bool containsObject(const Ref* obj) const;
    long indexOfObject(const Ref* obj) const; // -1 when absent

    // Iteration yields RefPtr elements, not raw pointers. Adding or removing objects inside such a
    // loop invalidates the vector's iterators.
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::vector<RefPtr<Ref>> _items;
};

// String-keyed dictionary of retained objects.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    bool init() { return true; }

    Ref* objectForKey(const std::string& key) const;
    void setObject(Ref* obj, const std::string& key);
    // A missing key is no error; nothing changes.
    void removeObjectForKey(const std::string& key) { _items.erase(key); }
    size_t count() const { return _items.size(); }
    std::vector<std::string> allKeys() const;

    // Typed lookups; nullptr (or the default) when the key is missing or of another type.
    const String* stringForKey(const std::string& key) const;
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    // A stored value equal to the default looks the same as a missing key; use objectForKey()
    // where the difference matters.
    double numberForKey(const std::string& key, double defaultValue = 0) const;

private:
    // The ordered map gives allKeys() a repeatable order.
    std::map<std::string, RefPtr<Ref>> _items;
};

} // namespace engine
