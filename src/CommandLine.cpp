/*
 * Turns the arguments into a CommandLine through one table of flags: parse() splits each argument
 * into name and value, findFlag() looks up the name, and the entry's apply checks the value and
 * writes it into the result. checkModes() judges the combination only after the last argument, so
 * --script may stand before --headless. The first problem ends the parsing and comes back as a
 * fresh Error result without the values read so far.
 */
#include "src/CommandLine.h"

#include "platform/script/SurfaceLimits.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace {

// The text must be a number from end to end. from_chars stops at the first character it cannot
// use, so "12x" leaves ptr short of end, while " 12", "+12" and a value too large for T give an
// error.
template <class T> bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// A number that is not positive is still written to out: "-5" returns false with out at -5. The
// flags therefore parse into a local and copy it only on success.
bool parsePositive(const std::string& text, int& out) {
    return parseNumber(text, out) && out > 0;
}

// "WxH" with both parts positive.
bool parseSize(const std::string& text, int& width, int& height) {
    // The first x divides the text: "720x1280" gives 720 and 1280, while "720x1280x2" leaves
    // "1280x2" for the height and is refused.
    auto x = text.find('x');
    return x != std::string::npos && parsePositive(text.substr(0, x), width) &&
           parsePositive(text.substr(x + 1), height);
}

// The casts matter: isalpha is undefined for a negative char, which a byte of non-English text can
// be. "en" passes, "en_US" does not.
bool isTwoLetters(const std::string& code) {
    return code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
           std::isalpha(static_cast<unsigned char>(code[1]));
}

std::string lowercase(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One row of the table. takesValue lets parse() fetch or refuse a value before apply runs, so rows
// without a value ignore their second parameter.
struct Flag {
    const char* name;
    bool takesValue;
    // Returns false when the value is malformed.
    std::function<bool(CommandLine&, const std::string&)> apply;
};

// Built at the first call and unchanged afterwards, which keeps the pointers handed out by
// findFlag() valid.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--help", false,
         [](CommandLine& c, const std::string&) {
             c.action = CommandLine::Action::Help;
             return true;
         }},
        {"--version", false,
         [](CommandLine& c, const std::string&) {
             c.action = CommandLine::Action::Version;
             return true;
         }},
        {"--headless", false,
         [](CommandLine& c, const std::string&) {
             c.headless = true;
             return true;
         }},
        {"--script", true,
         [](CommandLine& c, const std::string& v) {
             c.scriptFile = v;
             return true;
         }},
        {"--monkey", true,
         [](CommandLine& c, const std::string& v) {
             long n = 0;
             // Zero is refused, so a monkeyEvents that is set means at least one event.
             if (!parseNumber(v, n) || n <= 0) return false;
             c.monkeyEvents = n;
             return true;
         }},
        {"--monkey-allow-quit", false,
         [](CommandLine& c, const std::string&) {
             c.monkeyAllowQuit = true;
             return true;
         }},
        {"--monkey-fingers", false,
         [](CommandLine& c, const std::string&) {
             c.monkeyFingers = true;
             return true;
         }},
        {"--out", true,
         [](CommandLine& c, const std::string& v) {
             c.outDir = v;
             return true;
         }},
        {"--sound-log", true,
         [](CommandLine& c, const std::string& v) {
             c.soundLogFile = v;
             return true;
         }},
        {"--seed", true,
         [](CommandLine& c, const std::string& v) {
             // Zero is a valid seed; the optional field tells it from no seed at all. The unsigned
             // type makes "-1" malformed.
             uint64_t seed = 0;
             if (!parseNumber(v, seed)) return false;
             c.seed = seed;
             return true;
         }},
        {"--size", true,
         [](CommandLine& c, const std::string& v) {
             int w = 0, h = 0;
             // The check answers with a text that is empty when the size is acceptable. Width and
             // height are set together or not at all, so checkModes() needs to test the width
             // alone.
             if (!parseSize(v, w, h) || !SurfaceLimits::check(w, h).empty()) return false;
             c.width = w;
             c.height = h;
             return true;
         }},
        {"--fullscreen", false,
         [](CommandLine& c, const std::string&) {
             c.fullscreen = true;
             return true;
         }},
        {"--frames", true,
         [](CommandLine& c, const std::string& v) {
             int n = 0;
             if (!parsePositive(v, n)) return false;
             c.frames = n;
             return true;
         }},
        {"--trace-input", false,
         [](CommandLine& c, const std::string&) {
             c.traceInput = true;
             return true;
         }},
        {"--lang", true,
         [](CommandLine& c, const std::string& v) {
             if (!isTwoLetters(v)) return false;
             c.lang = lowercase(v);
             return true;
         }},
        {"--data-dir", true,
         [](CommandLine& c, const std::string& v) {
             c.dataDir = v;
             // The field is written even when the value is empty, but parse() then drops the whole
             // result.
             return !v.empty();
         }},
        {"--photos-dir", true,
         [](CommandLine& c, const std::string& v) {
             c.photosDir = v;
             return !v.empty();
         }},
    };
    return table;
}

const Flag* findFlag(const std::string& name) {
    for (const Flag& f : flags())
        if (name == f.name) return &f;
    return nullptr;
}

CommandLine failure(std::string message) {
    CommandLine c;
    c.action = CommandLine::Action::Error;
    c.error = std::move(message);
    return c;
}

// Flags that only make sense in one of the two modes.
std::string checkModes(const CommandLine& c) {
    // An empty result means the flags fit together. These two rules hold in both modes, so they
    // come before the split; otherwise the first conflict found is the one reported.
    if (c.monkeyAllowQuit && !c.monkeyEvents) return "--monkey-allow-quit needs --monkey N";
    if (c.monkeyFingers && !c.monkeyEvents) return "--monkey-fingers needs --monkey N";
    if (c.headless) {
        // An empty "--script=" counts as no script here.
        if (c.scriptFile.empty() && !c.monkeyEvents) return "--headless needs --script FILE or --monkey N";
        if (!c.scriptFile.empty() && c.monkeyEvents) return "--script and --monkey exclude each other";
        if (c.width) return "--size is for the window; a script sets its size with the size command";
        if (c.fullscreen) return "--fullscreen is for the window";
        if (c.frames) return "--frames is for the window";
        if (c.traceInput) return "--trace-input is for the window";
        return "";
    }
    // Window play from here on. Seed, language and the folder flags are not tested, since both
    // modes accept them.
    if (!c.scriptFile.empty()) return "--script needs --headless";
    if (c.monkeyEvents) return "--monkey needs --headless";
    if (!c.outDir.empty()) return "--out needs --headless";
    if (!c.soundLogFile.empty()) return "--sound-log needs --headless";
    return "";
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Only an argument with leading dashes is split, and at its first equals sign: "--out=a=b"
        // becomes "--out" with "a=b". inlineValue keeps "--out=", an empty value, apart from
        // "--out", which still waits for one.
        if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = findFlag(name);
        if (!flag) return failure("unknown argument: " + args[i]);
        if (flag->takesValue && !inlineValue) {
            if (i + 1 >= args.size()) return failure(name + " needs a value");
            // The next argument is taken as it stands, even if it begins with dashes, and i moves
            // past it so that the loop does not read it as a flag.
            value = args[++i];
        } else if (!flag->takesValue && inlineValue) {
            return failure(name + " takes no value");
        }
        if (!flag->apply(c, value)) return failure("bad value for " + name + ": " + value);
        // Returns before checkModes(), so "--headless --help" shows the help instead of asking for
        // a script. Arguments after it are not looked at, but a mistake before it has already
        // ended the parsing.
        if (c.action == Action::Help || c.action == Action::Version) return c;
    }
    if (std::string problem = checkModes(c); !problem.empty()) return failure(problem);
    return c;
}

// This text is not built from flags(): a flag added or changed there needs its line edited here
// too.
std::string CommandLine::usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "       " +
           program +
           " --headless --script FILE [--out DIR] [--seed N] [--sound-log FILE]\n"
           "       " +
           program +
           " --headless --monkey N [--monkey-fingers] [--monkey-allow-quit] [--seed N]\n"
           "\n"
           "Window:\n"
           "  --size WxH          surface size in pixels (default 720x1280, smaller to fit the screen)\n"
           "  --fullscreen        start in fullscreen (F11 toggles)\n"
           "  --frames N          close after N frames of the game loop (a frame in which nothing\n"
           "                      changed is not presented again)\n"
           "  --trace-input       log every touch and key the game receives\n"
           "Scripted headless play:\n"
           "  --headless          no window, no audio device, virtual clock\n"
           "  --script FILE       commands to play (see README)\n"
           "  --out DIR           folder for the script's shots (default: current folder)\n"
           "  --sound-log FILE    write every audio request with its virtual time\n"
           "  --monkey N          instead of a script, N random touches, keys and waits\n"
           "  --monkey-fingers    also hold fingers across events and check after each burst that\n"
           "                      every control answers a tap and nothing fires beneath a dialog\n"
           "  --monkey-allow-quit let the random play confirm the quit dialog\n"
           "Both:\n"
           "  --seed N            repeatable random choices\n"
           "  --lang CODE         en, zh, fr, it, de, es, ru or ko (other codes play in English; default:\n"
           "                      from LANGUAGE, LC_ALL, LC_MESSAGES, LANG); a script's lang wins\n"
           "  --data-dir DIR      settings and installed database (default $XDG_DATA_HOME/mirthvale)\n"
           "  --photos-dir DIR    photos are saved in DIR/Mirthvale/ (default: the Pictures folder)\n"
           "  --help, --version\n";
}
