/*
 * Turns script text into checked commands, one line at a time. A line is cut into words, the first
 * word picks a builder, and the builder checks the word count and converts the arguments. Helpers
 * report a problem by throwing LineError, which parse() alone catches and ties to the line number.
 * Ranges are enforced here, so a parsed command holds finite coordinates, a time from 0 to 3600
 * seconds and a finger from 0 to 9.
 */
#include "platform/script/ScriptParser.h"

#include "platform/script/SurfaceLimits.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;
using Tokens = std::vector<std::string>;

constexpr double kMaxSeconds = 3600;
constexpr int kMaxFinger = 9;
// A 4× shot of the largest surface is still a picture a PNG encoder takes in a few seconds.
constexpr float kMaxShotScale = 4;

// Whitespace-separated words up to a word that starts a comment.
Tokens tokenize(const std::string& line) {
    Tokens tokens;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        // Only a '#' that begins a word starts a comment: "wait 1 # pause" gives two words, while
        // "shot a#1.png" keeps its file name whole.
        if (word[0] == '#') break;
        tokens.push_back(word);
    }
    return tokens;
}

// A word of a malformed line as it can be shown in one log line: short, control and non-ASCII bytes as '?'.
std::string printable(const std::string& word) {
    constexpr size_t kMax = 40;
    std::string shown;
    for (char c : word.substr(0, kMax)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    return word.size() > kMax ? shown + "..." : shown;
}

// Thrown by the helpers below to abandon the current line; the message carries no line number,
// since parse() adds it.
struct LineError {
    std::string message;
};

// libc++ before 17 (the browser build's) has no floating-point from_chars; strtod stands in, refusing what
// from_chars would: a leading '+' and hexadecimal.
template <class T> std::from_chars_result parseNumber(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if constexpr (std::is_floating_point_v<T>) {
        // strtod needs a terminated string, which the range [first, last) does not promise, hence
        // the copy.
        std::string text(first, last);
        if (text.empty() || text[0] == '+' || text.find_first_of("xX") != std::string::npos)
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        errno = 0;
        value = T(std::strtod(text.c_str(), &end));
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        // The end position is carried over from the copy to the caller's range, so number() can
        // compare it with the end of the word.
        return {first + (end - text.c_str()), errno == ERANGE ? std::errc::result_out_of_range : std::errc()};
    } else
#endif
        return std::from_chars(first, last, value);
}

// Converts a whole word or throws, with `what` naming the argument in the message. Stopping before
// the end is an error, so "12px" is refused, and so is "1.5" where an int is wanted.
template <class T> T number(const std::string& text, const char* what) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = parseNumber(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        throw LineError{std::string("bad ") + what + " '" + printable(text) + "'"};
    // Words such as "inf" and "nan" convert without an error and have to be refused separately.
    // The range checks in seconds() also depend on this, because NaN compares false with both
    // limits.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) throw LineError{std::string("bad ") + what + " '" + printable(text) + "'"};
    }
    return value;
}

float coordinate(const std::string& text) {
    return number<float>(text, "coordinate");
}

// Both limits are allowed. At 60 frames a second the upper one comes to 216000 frames, well within
// an int.
double seconds(const std::string& text) {
    double s = number<double>(text, "time");
    if (s < 0 || s > kMaxSeconds) throw LineError{"time must be between 0 and 3600 seconds"};
    return s;
}

int finger(const std::string& text) {
    int f = number<int>(text, "finger");
    if (f < 0 || f > kMaxFinger) throw LineError{"finger must be between 0 and 9"};
    return f;
}

void expectCount(const Tokens& t, size_t count, const char* usage) {
    if (t.size() != count) throw LineError{std::string("usage: ") + usage};
}

// The casts to unsigned char matter: the cctype functions are undefined for negative char values,
// which non-ASCII bytes can have.
bool isIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Fields a builder does not set keep their defaults, such as finger 0 and scale 1.
ScriptCommand command(Kind kind) {
    ScriptCommand c;
    c.kind = kind;
    return c;
}

ScriptCommand at(ScriptCommand c, const std::string& x, const std::string& y) {
    c.x = coordinate(x);
    c.y = coordinate(y);
    return c;
}

ScriptCommand sizeCommand(const Tokens& t) {
    expectCount(t, 3, "size W H");
    ScriptCommand c = command(Kind::Size);
    c.width = number<int>(t[1], "width");
    c.height = number<int>(t[2], "height");
    // SurfaceLimits::check answers with the text of the problem; an empty answer means the size is
    // accepted.
    if (std::string problem = SurfaceLimits::check(c.width, c.height); !problem.empty())
        throw LineError{problem};
    return c;
}

ScriptCommand langCommand(const Tokens& t) {
    expectCount(t, 2, "lang CODE");
    const std::string& code = t[1];
    if (code.size() != 2 || !std::isalpha(static_cast<unsigned char>(code[0])) ||
        !std::isalpha(static_cast<unsigned char>(code[1])))
        throw LineError{"the language code must be two letters"};
    ScriptCommand c = command(Kind::Lang);
    // The code is stored in lower case, so "EN" and "en" give the same command.
    for (char ch : code) c.text += char(std::tolower(static_cast<unsigned char>(ch)));
    return c;
}

ScriptCommand waitCommand(const Tokens& t) {
    expectCount(t, 2, "wait S");
    ScriptCommand c = command(Kind::Wait);
    c.seconds = seconds(t[1]);
    return c;
}

ScriptCommand tapCommand(const Tokens& t) {
    expectCount(t, 3, "tap X Y");
    return at(command(Kind::Tap), t[1], t[2]);
}

// press, move and release: "X Y" for finger 0 or "F X Y".
ScriptCommand fingerCommand(const Tokens& t, Kind kind) {
    if (t.size() != 3 && t.size() != 4) throw LineError{"usage: " + t[0] + " [F] X Y"};
    // Counting the coordinates from the end serves both forms: "press 100 50" reads words 1 and 2,
    // "press 2 100 50" reads words 2 and 3 and takes finger 2 from word 1.
    ScriptCommand c = at(command(kind), t[t.size() - 2], t[t.size() - 1]);
    if (t.size() == 4) c.finger = finger(t[1]);
    return c;
}

ScriptCommand dragCommand(const Tokens& t) {
    expectCount(t, 6, "drag X1 Y1 X2 Y2 S");
    ScriptCommand c = at(command(Kind::Drag), t[1], t[2]);
    c.x2 = coordinate(t[3]);
    c.y2 = coordinate(t[4]);
    c.seconds = seconds(t[5]);
    return c;
}

ScriptCommand backCommand(const Tokens& t) {
    expectCount(t, 1, "back");
    return command(Kind::Back);
}

ScriptCommand textCommand(const Tokens& t, Kind kind, const char* usage) {
    expectCount(t, 2, usage);
    ScriptCommand c = command(kind);
    c.text = t[1];
    return c;
}

// Shared by the "scale" command and "shot --scale", so both accept the same range: above 0, up to
// and including 4.
float shotScale(const std::string& text) {
    const float scale = number<float>(text, "scale");
    if (!(scale > 0) || scale > kMaxShotScale) throw LineError{"the scale must be above 0 and at most 4"};
    return scale;
}

// "shot FILE" or "shot --scale N FILE".
ScriptCommand shotCommand(const Tokens& t) {
    constexpr const char* kUsage = "shot FILE, or shot --scale N FILE";
    if (t.size() == 2) return textCommand(t, Kind::Shot, kUsage);
    if (t.size() != 4 || t[1] != "--scale") throw LineError{std::string("usage: ") + kUsage};
    // The option is dropped from the word list so that textCommand() sees the plain two-word form.
    ScriptCommand c = textCommand({t[0], t[3]}, Kind::Shot, kUsage);
    c.scale = shotScale(t[2]);
    // Set even for a scale of 1, because the runner picks the saveFrame overload by this flag and
    // not by the value.
    c.scaled = true;
    return c;
}

ScriptCommand scaleCommand(const Tokens& t) {
    expectCount(t, 2, "scale N");
    ScriptCommand c = command(Kind::Scale);
    c.scale = shotScale(t[1]);
    return c;
}

ScriptCommand sceneCommand(const Tokens& t) {
    ScriptCommand c = textCommand(t, Kind::ExpectScene, "expect-scene NAME");
    // SceneName::of gives names without namespaces, so a qualified name such as "ns::HomeScene" is
    // refused here rather than failing to match later.
    if (!isIdentifier(c.text)) throw LineError{"'" + printable(c.text) + "' is not a scene class name"};
    return c;
}

// Needs at least one word; parse() skips empty lines before calling it. Names match exactly,
// including case.
ScriptCommand parseCommand(const Tokens& t) {
    const std::string& name = t[0];
    if (name == "size") return sizeCommand(t);
    if (name == "lang") return langCommand(t);
    if (name == "scale") return scaleCommand(t);
    if (name == "wait") return waitCommand(t);
    if (name == "tap") return tapCommand(t);
    if (name == "press") return fingerCommand(t, Kind::Press);
    if (name == "move") return fingerCommand(t, Kind::Move);
    if (name == "release") return fingerCommand(t, Kind::Release);
    if (name == "drag") return dragCommand(t);
    if (name == "back") return backCommand(t);
    if (name == "shot") return shotCommand(t);
    if (name == "expect-scene") return sceneCommand(t);
    if (name == "expect-sound") return textCommand(t, Kind::ExpectSound, "expect-sound PATH");
    throw LineError{"unknown command '" + printable(name) + "'"};
}

// Setup commands take effect before the game starts, so parse() refuses them once another command
// has been seen.
bool isSetup(Kind kind) {
    return kind == Kind::Size || kind == Kind::Scale || kind == Kind::Lang;
}

} // namespace

ScriptParser::Result ScriptParser::parse(const std::string& text) {
    Result result;
    std::istringstream in(text);
    int lineNumber = 0;
    bool played = false;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so the number matches the line in the file.
        ++lineNumber;
        Tokens tokens = tokenize(line);
        if (tokens.empty()) continue;
        try {
            ScriptCommand command = parseCommand(tokens);
            if (isSetup(command.kind) && played)
                throw LineError{tokens[0] + " must come before any other command"};
            played = played || !isSetup(command.kind);
            command.line = lineNumber;
            result.commands.push_back(std::move(command));
        } catch (const LineError& e) {
            // Commands already parsed are dropped, so a failed result never holds part of a
            // script.
            result.commands.clear();
            result.errorLine = lineNumber;
            result.error = e.message;
            return result;
        }
    }
    return result;
}
