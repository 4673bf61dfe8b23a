/*
 * Writes a look as one line of text and reads it back. read() splits the line at ";" into tag,
 * model, items and an optional pet; readWorn and readPet fill the look and return null or a fixed
 * fault text. fromText logs the first fault and drops the partly filled look. The parsers accept
 * one spelling per number, so accepted text comes out of toText unchanged. toText checks nothing,
 * so its caller must keep model, IDs, colours and places within what read() accepts.
 */
#include "Classes/data/Look.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kTag = "look/";
// Far beyond any screen, and small enough that a float keeps every 1/100 step below it exactly enough for
// the text to come back unchanged.
constexpr double kMaxPlace = 100000;

// Empty parts are kept: "a;;b" gives three parts, and empty text gives one empty part, so parts[0]
// exists for every input. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A positive decimal without sign or leading zero, as the writer writes them.
std::optional<int> positive(std::string_view text) {
    // At most ten digits, so the sum below cannot overflow a long long before it is compared with
    // INT32_MAX.
    if (text.empty() || text.size() > 10 || text[0] == '0') return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// Rounds to the nearest hundredth, halves away from zero. toText and of() both use it, so a place
// rounded by of() is the place the text holds.
long long hundredths(float value) {
    return std::llround(static_cast<double>(value) * 100);
}

void appendPlace(std::string& text, float value) {
    long long h = hundredths(value);
    // The sign is written apart, as -0.05 has 0 whole units and would lose it. A value such as
    // -0.004 has already rounded to 0 and comes out as "0", not "-0", which place() refuses.
    if (h < 0) {
        text += '-';
        h = -h;
    }
    text += std::to_string(h / 100);
    const int fraction = static_cast<int>(h % 100);
    if (fraction == 0) return;
    text += '.';
    // The tens digit is written even when it is 0, the last digit only when it is not: 5
    // hundredths give ".05", 50 give ".5".
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10) text += static_cast<char>('0' + fraction % 10);
}

// "-12.5", "740", "0.05": whole units without leading zero, at most two decimals without a trailing zero.
std::optional<float> place(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view decimals =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Six digits let 100000 through; the exact limit is tested on the hundredths below.
    if (whole.empty() || whole.size() > 6 || (whole.size() > 1 && whole[0] == '0')) return std::nullopt;
    // Refuses "5.", "5.0" and "5.125", which appendPlace does not produce.
    if (dot != std::string_view::npos && (decimals.empty() || decimals.size() > 2 || decimals.back() == '0'))
        return std::nullopt;
    long long h = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        h = h * 10 + (c - '0');
    }
    // Missing decimals count as 0, so h is always in hundredths: "12.5" gives 12, then 125, then
    // 1250.
    for (size_t i = 0; i < 2; ++i) {
        const char c = i < decimals.size() ? decimals[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        h = h * 10 + (c - '0');
    }
    if (negative && h == 0) return std::nullopt;
    if (h > kMaxPlace * 100) return std::nullopt;
    // Just below 100000 neighbouring floats lie 1/128 apart, so the conversion is off by at most
    // 1/256, less than half a hundredth, and hundredths() finds h again.
    return static_cast<float>((negative ? -h : h) / 100.0);
}

// The value after "key=", or nothing when the field is another.
std::optional<std::string_view> field(std::string_view part, std::string_view key) {
    // The length test comes first so that part[key.size()] exists. "w=" gives an empty value,
    // which is not the same as nothing.
    if (part.size() < key.size() + 1 || part.substr(0, key.size()) != key || part[key.size()] != '=')
        return std::nullopt;
    return part.substr(key.size() + 1);
}

// The parser's verdict: a look, or what is wrong with the text.
struct Reading {
    Look look;
    const char* fault = nullptr;
};

// "C:I", or in version 2 "C:I/K" for an item worn in colour K.
const char* readWorn(std::string_view list, int version, Look& look) {
    // A model wearing nothing is written as "w=". Without this test split would give one empty
    // entry, refused for its missing category.
    if (list.empty()) return nullptr;
    const std::vector<std::string_view> entries = split(list, ',');
    if (entries.size() > Look::kMaxWorn) return "too many items";
    for (std::string_view entry : entries) {
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos) return "an item without its category";
        const size_t slash = entry.find('/', colon);
        if (slash != std::string_view::npos && version < 2) return "a colour in a look of version 1";
        const std::optional<int> category = positive(entry.substr(0, colon));
        // In "3:107/4" the colon is at 1 and the slash at 5, so three characters are taken.
        // Without a slash, npos makes the count huge and substr stops at the end of the entry.
        const std::optional<int> component = positive(entry.substr(colon + 1, slash - colon - 1));
        if (!category || !component) return "an item number that is not a positive number";
        // The map's last key is the largest so far, so categories must strictly rise. That is the
        // order toText writes, and it makes sure that emplace below does not meet an existing key.
        if (!look.worn.empty() && look.worn.rbegin()->first >= *category)
            return "categories out of order or twice";
        look.worn.emplace(*category, *component);
        if (slash == std::string_view::npos) continue;
        const std::optional<int> colour = positive(entry.substr(slash + 1));
        if (!colour || *colour > Look::kMaxColour) return "a colour that is not 1 to 16";
        look.colours.emplace(*category, *colour);
    }
    return nullptr;
}

const char* readPet(std::string_view value, Look& look) {
    const size_t at = value.find('@');
    if (at == std::string_view::npos) return "a pet without its place";
    const std::optional<int> id = positive(value.substr(0, at));
    const std::vector<std::string_view> xy = split(value.substr(at + 1), ',');
    if (!id) return "a pet number that is not a positive number";
    if (xy.size() != 2) return "a pet place that is not two numbers";
    const std::optional<float> x = place(xy[0]);
    const std::optional<float> y = place(xy[1]);
    if (!x || !y) return "a pet place that is not two numbers";
    look.pet = Look::Pet{*id, engine::Vec2(*x, *y)};
    return nullptr;
}

Reading read(std::string_view text) {
    Reading r;
    // Tested before splitting, so an overlong text costs no work.
    if (text.size() > Look::kMaxTextLength) return {Look(), "longer than any look"};
    const std::vector<std::string_view> parts = split(text, ';');
    if (parts[0].substr(0, kTag.size()) != kTag) return {Look(), "no look tag"};
    int version = 0;
    // The whole tag is compared with the one the writer builds, so "look/01" or "look/1x" matches
    // no version.
    for (int known = 1; known <= Look::kVersion; ++known)
        if (parts[0] == std::string(kTag) + std::to_string(known)) version = known;
    if (version == 0) return {Look(), "a version not known"};
    // Three fields without a pet, four with one. A trailing ";" makes an empty fourth field, which
    // is then refused as unknown.
    if (parts.size() < 3 || parts.size() > 4) return {Look(), "fields missing or extra"};
    const std::optional<std::string_view> model = field(parts[1], "m");
    if (!model || model->size() != 1 || (*model)[0] < '1' || (*model)[0] > '4')
        return {Look(), "no model 1 to 4"};
    r.look.model = (*model)[0] - '0';
    const std::optional<std::string_view> worn = field(parts[2], "w");
    if (!worn) return {Look(), "no list of items"};
    r.fault = readWorn(*worn, version, r.look);
    // The writer uses version 1 when there are no colours, so accepting this would give one look
    // two spellings.
    if (!r.fault && version == 2 && r.look.colours.empty()) r.fault = "a look of version 2 without a colour";
    if (!r.fault && parts.size() == 4) {
        const std::optional<std::string_view> pet = field(parts[3], "p");
        r.fault = pet ? readPet(*pet, r.look) : "an unknown field";
    }
    return r;
}

} // namespace

std::string Look::toText() const {
    // Without colours the text is what version 1 wrote, so older games read it too.
    std::string text = std::string(kTag) + (colours.empty() ? "1" : std::to_string(kVersion)) +
                       ";m=" + std::to_string(model) + ";w=";
    bool first = true;
    for (const auto& [category, component] : worn) {
        if (!first) text += ',';
        first = false;
        text += std::to_string(category) + ':' + std::to_string(component);
        // Only colours of worn categories reach the text, while any entry in colours selects
        // version 2 above; keep the keys of colours among those of worn.
        const auto colour = colours.find(category);
        if (colour != colours.end()) text += '/' + std::to_string(colour->second);
    }
    if (pet) {
        text += ";p=" + std::to_string(pet->componentId) + '@';
        appendPlace(text, pet->place.x);
        text += ',';
        appendPlace(text, pet->place.y);
    }
    return text;
}

std::optional<Look> Look::fromText(std::string_view text, std::string_view what) {
    Reading r = read(text);
    if (r.fault) {
        // A string_view need not end in a zero, so its length is passed along, as the int that
        // "%.*s" requires.
        engine::log("Look: %.*s is not a look that can be read (%s)", static_cast<int>(what.size()),
                    what.data(), r.fault);
        return std::nullopt;
    }
    return r.look;
}

Look Look::of(int model, std::map<int, int> worn, std::optional<Pet> pet) {
    Look look;
    look.model = model;
    look.worn = std::move(worn);
    if (pet) {
        // Rounded now so that the look equals the one read back from its text: 459.504 becomes
        // 459.5 here. colours stays empty for the caller to fill.
        pet->place = engine::Vec2(static_cast<float>(hundredths(pet->place.x) / 100.0),
                                  static_cast<float>(hundredths(pet->place.y) / 100.0));
        look.pet = pet;
    }
    return look;
}
