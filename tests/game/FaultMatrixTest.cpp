// The fault matrix: the whole game started, played (title, selection, dressing, the photo, the sound switch,
// Back) and started again, on every damaged installed database and every damaged settings file crossed with
// every failing disk, and on damaged or missing shipped content. Whatever the case, the game goes on; a
// photo is whole or its failure is told; no temporary file stays; a file the game could not read is never
// written over; the shipped database is in place whenever the disk lets it be; every fault has its line.
#include "Classes/Depends/ButtonPicture.h"
#include "Classes/HomeScene.h"
#include "Classes/SelectScene.h"
#include "Classes/ShareScene.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/DressFixture.h"
#include "tests/support/FixtureDatabase.h"
#include "tests/support/TakenPhoto.h"
#include "tests/support/WithoutFileOverride.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The closing slash lets a relative asset name be appended directly.
const std::string kShippedAssets = std::string(MV_ASSET_DIR) + "/";
const std::string kSaved = "alert: Saved! The photo is in the album and in your Pictures folder.";
const std::string kUnsaved = "alert: Your image was unable to be saved.";
constexpr int kWidth = 360, kHeight = 640;

// The folders of one case. `assets` are searched before the shipped assets.
struct Folders {
    // `data` and `assets` must end with a slash, because file names are appended to them directly.
    // `storage` and `album` have none, so code that names something inside them adds its own.
    std::string data, storage, album, assets, settings, database;
};

using Prepare = std::function<void(const Folders&)>;

// Makes the missing parent folders first, so a preparation may write into a data, album or asset
// folder that does not exist yet. An existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a regular file; nothing for anything else.
std::string readFile(const std::string& path) {
    std::error_code ec;
    // Follows links, so a link to a regular file gives that file's bytes. A folder, a dangling
    // link or a missing name gives an empty string without throwing.
    if (!fs::is_regular_file(path, ec)) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Read from the assets once and then shared, as many cases and the final comparison use the same
// bytes. Callers that change them work on a copy.
const std::string& shippedDatabase() {
    static const std::string bytes = readFile(kShippedAssets + "Database/data.sqlite");
    return bytes;
}

// Inverts all eight bits of one byte, so the result differs from the input at `at` and keeps its
// length. `at` must be smaller than the size.
std::string flipped(std::string bytes, size_t at) {
    bytes[at] = char(~bytes[at]);
    return bytes;
}

// A database made by SQL in a scratch file, as bytes.
std::string databaseOf(const Folders& at, const std::string& sql) {
    // The scratch file stands beside the storage folder, not in it or in the data folder, so it
    // never counts as something the game left behind.
    const std::string path = at.storage + "-made.sqlite";
    fs::remove(path);
    // The object is an unnamed temporary, destroyed at the end of this statement, so the bytes are
    // read only after its destructor has run.
    FixtureDatabase(path, sql);
    std::string bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

// Runs the SQL on a copy of the shipped database, so whatever the statements do not touch stays as
// shipped. `databaseOf` starts from no file instead.
std::string shippedWith(const Folders& at, const std::string& sql) {
    const std::string path = at.storage + "-made.sqlite";
    writeFile(path, shippedDatabase());
    FixtureDatabase(path, sql);
    std::string bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

// The tables without any rows. As a file this is a whole SQLite database, so it tests an empty
// catalogue and not a damaged file: installed, it is expected to be reported as a foreign copy;
// shipped, it needs no line at all.
const char* const kSchema =
    "CREATE TABLE Category (ID INTEGER PRIMARY KEY, Name TEXT, Tag INTEGER, ModelID INTEGER, idx INTEGER,"
    " ButtonImage TEXT, Visible INTEGER, Color TEXT, ColorType INTEGER, Opacity INTEGER);"
    "CREATE TABLE Component (ID INTEGER PRIMARY KEY, CategoryID INTEGER, ImageName TEXT, Scale REAL,"
    " idx INTEGER, ButtonImage TEXT, Visible INTEGER, Color TEXT, ColorType INTEGER, Opacity INTEGER);"
    "CREATE TABLE ComponentTexture (ID INTEGER PRIMARY KEY, ComponentID INTEGER, ImageName TEXT,"
    " ZOrder INTEGER, Position TEXT);"
    "CREATE TABLE LanguageDescription (ID INTEGER PRIMARY KEY, Description TEXT);"
    "CREATE TABLE Language (ID INTEGER PRIMARY KEY, DescriptionID INTEGER, TypeID TEXT, Comment TEXT);";

// Rows no generator would write: dangling and hostile names, absurd numbers, empty categories.
const char* const kHostileRows =
    "UPDATE ComponentTexture SET Position = '{nan,inf}' WHERE ID % 3 = 0;"
    "UPDATE ComponentTexture SET Position = '{1e30,-1e30}' WHERE ID % 3 = 1;"
    "UPDATE ComponentTexture SET ImageName = '../../../../../etc/passwd' WHERE ID % 5 = 0;"
    "UPDATE ComponentTexture SET ZOrder = 2147483647 WHERE ID % 7 = 0;"
    "UPDATE Component SET Scale = 1e300 WHERE ID % 4 = 0;"
    "UPDATE Component SET ButtonImage = NULL WHERE ID % 6 = 0;"
    "UPDATE Category SET ButtonImage = 'no/such/picture.png', Color = '{999,-5,x}' WHERE ID % 2 = 0;"
    "DELETE FROM Component WHERE CategoryID = (SELECT MIN(ID) FROM Category);"
    "DELETE FROM Language WHERE ID % 2 = 0;";

// What a failing disk lets through while the game plays.
struct Disk {
    // The flags say what must still succeed, and the `expect` methods read them. They start as
    // true, so a disk only clears what it breaks; they cause no failure themselves, which is the
    // work of `prepare`, `sizeLimit` and `faultAt`.
    const char* name;
    Prepare prepare = {};
    bool smallWrites = true; // the settings file
    bool largeWrites = true; // the database install
    bool photos = true;      // a photo into the album
    bool renames = true;     // files in the data folder can be renamed
    // Zero means that the limit is left as it is.
    rlim_t sizeLimit = 0;    // ulimit -f, in bytes
    // The offset at which the write hook reports a fault. It is optional because 0 is a real
    // value, a fault at the very start of a write, and must differ from no fault.
    std::optional<size_t> faultAt = {};
    // Text that some output line of the run must contain; empty when none is required.
    std::string line = {};
    // A file in the album that must still be there afterwards.
    std::string mustStay = {};
};

// Stands for a write still in progress. The name is shared by the preparation that makes the file
// and the check that it survived, so the two cannot drift apart.
const char* const kFreshTemporary = "2.jpg.tmp-Fresh1";

// Sets access and modification time two hours (7200 seconds) back, which is all that tells an
// abandoned temporary file from a fresh one here. A link would be aged itself, not its target.
void makeOld(const std::string& path) {
    const time_t old = time(nullptr) - 2 * 3600;
    const timespec times[2] = {{old, 0}, {old, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The sound disk must stay first, because `contentCase` takes the front element as the disk on
// which nothing fails.
std::vector<Disk> disks() {
    Disk normal{"a sound disk", [](const Folders&) {}};
    Disk readOnlyData{"a read-only data folder", [](const Folders& at) {
                          // The folder may not exist yet when the case put nothing in it, and
                          // permissions can only be set on something that exists. Mode 0555 leaves
                          // listing and reading but forbids creating, renaming and deleting
                          // entries.
                          fs::create_directories(at.data);
                          fs::permissions(at.data, fs::perms(0555));
                      }};
    // Renaming needs write permission on the folder, so a damaged settings file cannot be set
    // aside here either. Photos still succeed, as the album lies in the storage folder.
    readOnlyData.smallWrites = readOnlyData.largeWrites = readOnlyData.renames = false;
    Disk readOnlyAlbum{"a read-only album", [](const Folders& at) {
                           fs::create_directories(at.album);
                           fs::permissions(at.album, fs::perms(0555));
                       }};
    readOnlyAlbum.photos = false;
    // A regular file holds the album's name, so the folder cannot be made and no photo can be
    // saved.
    Disk albumIsAFile{"a file named like the album", [](const Folders& at) { writeFile(at.album, "x"); }};
    albumIsAFile.photos = false;
    albumIsAFile.line = "createDirectory";
    // Removes the folder that `SetUp` made, so the album has no parent when the photo is saved.
    Disk noStorage{"no storage folder", [](const Folders& at) { fs::remove_all(at.storage); }};
    noStorage.photos = false;
    noStorage.line = "createDirectory";
    Disk sizeLimit{"a file-size limit of 16 KB", [](const Folders&) {}};
    // 16384 bytes: a settings file with a few entries fits below it, while the database install
    // and the photo are expected to run into it, hence `smallWrites` stays true.
    sizeLimit.sizeLimit = 16 * 1024;
    sizeLimit.largeWrites = sizeLimit.photos = false;
    // The system's text for EFBIG, the error of a write beyond the file-size limit.
    sizeLimit.line = "File too large";
    Disk full{"a full disk", [](const Folders&) {}};
    // The fault comes at offset 0, before a byte is written, so even the smallest file fails. In
    // the next case it comes at 2048, which a short settings file does not reach.
    full.faultAt = 0;
    full.smallWrites = full.largeWrites = full.photos = false;
    full.line = "write fault injected";
    Disk cut{"writes cut at 2 KB", [](const Folders&) {}};
    cut.faultAt = 2048;
    cut.largeWrites = cut.photos = false;
    cut.line = "write fault injected";
    // Two leftovers are aged and must go, one in the data folder and one in the album. The third
    // keeps its present time and must stay, so the case fails both when cleaning does too little
    // and when it does too much.
    Disk stale{"temporary files of interrupted writes", [](const Folders& at) {
                   writeFile(at.data + "settings.xml.tmp-Old001", "half");
                   writeFile(at.album + "/1.jpg.tmp-Old002", "half a photo");
                   writeFile(at.album + "/" + kFreshTemporary, "a write going on now");
                   makeOld(at.data + "settings.xml.tmp-Old001");
                   makeOld(at.album + "/1.jpg.tmp-Old002");
               }};
    stale.line = "unfinished temporary files removed from ";
    stale.mustStay = kFreshTemporary;
    return std::vector<Disk>{normal,    readOnlyData, readOnlyAlbum, albumIsAFile, noStorage,
                             sizeLimit, full,         cut,           stale};
}

// The installed copy of the database that the first start finds.
struct Installed {
    const char* name;
    Prepare prepare = {};
    std::string line = {};
    // False when something holds the database's name that the game cannot replace, such as a
    // folder with contents; `expectDatabase` then asks for no installed copy.
    bool replaceable = true;
};

std::vector<Installed> installedDatabases() {
    // Wraps a maker of bytes as a preparation. The maker is captured by value, since the returned
    // function outlives this call, and it runs only with the case, when the folders are known.
    const auto copy = [](std::function<std::string(const Folders&)> bytes) {
        return [bytes](const Folders& at) { writeFile(at.database, bytes(at)); };
    };
    // The two reports are kept apart: cut or garbage files must be called damaged, while a file
    // with one changed byte or other tables must be called a different copy.
    const std::string damaged = "is damaged (not a whole SQLite database)";
    const std::string other = "is not the copy this game ships";
    return std::vector<Installed>{
        {"no installed database", [](const Folders&) {}, ""},
        {"the shipped database", copy([](const Folders&) { return shippedDatabase(); }), ""},
        {"an empty database", copy([](const Folders&) { return std::string(); }), damaged},
        {"a database of garbage",
         copy([](const Folders&) { return std::string(shippedDatabase().size(), 'Z'); }), damaged},
        {"a third of the database",
         copy([](const Folders&) { return shippedDatabase().substr(0, shippedDatabase().size() / 3); }),
         damaged},
        {"only the header", copy([](const Folders&) { return shippedDatabase().substr(0, 100); }), damaged},
        {"a page torn off",
         copy([](const Folders&) { return shippedDatabase().substr(0, shippedDatabase().size() - 4096); }),
         damaged},
        {"a changed byte",
         copy([](const Folders&) { return flipped(shippedDatabase(), shippedDatabase().size() / 2); }),
         other},
        {"an earlier version",
         copy([](const Folders& at) { return databaseOf(at, "CREATE TABLE Category (ID, Name);"); }), other},
        {"the tables without rows", copy([](const Folders& at) { return databaseOf(at, kSchema); }), other},
        {"an unreadable database",
         [](const Folders& at) {
             // The file is written before its permissions are taken, as it could not be opened for
             // writing afterwards by an ordinary user.
             writeFile(at.database, shippedDatabase());
             fs::permissions(at.database, fs::perms::none);
         },
         "cannot be read (Permission denied)"},
        {"a folder in place of the database",
         [](const Folders& at) { fs::create_directories(at.database + "/x"); }, "cannot write", false},
        {"a dangling link in place of the database",
         [](const Folders& at) {
             // The data folder must exist before a link can be made in it. The target is never
             // created, so the name exists while opening it for reading fails.
             fs::create_directories(at.data);
             fs::create_symlink(at.data + "elsewhere.sqlite", at.database);
         },
         ""},
    };
}

// The settings file that the first start finds. A `damaged` file is set aside as ".bad" when the folder
// lets it be renamed and kept as it is when not; a `kept` file is never changed.
struct Settings {
    // With neither `damaged` nor `kept` set, the game is expected to save over the file, and
    // `expectSettings` reads the sound switch back from it.
    const char* name;
    Prepare prepare = {};
    std::string line = {};
    bool damaged = false;
    bool kept = false;
    // The saved file is big, so whether the save succeeds is judged by `largeWrites` and not by
    // `smallWrites`.
    bool large = false;
};

std::string settingsOf(const std::string& entries) {
    return "<?xml version=\"1.0\"?>\n<settings>" + entries + "</settings>\n";
}

// The entry without a settings file must stay first, because the database, content and picture
// cases take the front element as their neutral settings.
std::vector<Settings> settingsFiles() {
    const auto file = [](std::string bytes) {
        return [bytes](const Folders& at) { writeFile(at.settings, bytes); };
    };
    const std::string soundOff = settingsOf("<entry key=\"sound\" type=\"bool\">false</entry>");
    // Fields left out at the end of an entry are false. The garbage entry gives its length, 24,
    // because its first byte is zero and would otherwise end the string at once.
    return std::vector<Settings>{
        {"no settings", [](const Folders&) {}, ""},
        {"the sound switched off", file(soundOff), ""},
        {"empty settings", file(""), "cannot be read", true},
        {"settings of garbage", file(std::string("\x00\xff\x13 not <settings at all", 24)), "cannot be read",
         true},
        {"truncated settings", file(soundOff.substr(0, soundOff.size() / 2)), "cannot be read", true},
        {"another root element", file("<preferences><entry key=\"sound\">false</entry></preferences>"),
         "cannot be read", true},
        {"nonsense values",
         file(settingsOf("<entry key=\"sound\" type=\"bool\">maybe</entry><entry key=\"\">x</entry>"
                         "<entry type=\"int\">99999999999999999999</entry><entry key=\"n\" type=\"?\"/>")),
         ""},
        {"twenty thousand entries",
         [](const Folders& at) {
             // Keys run from key0 to key19999 and make about 898 KB, far beyond both the 16 KB
             // limit and the cut at 2 KB. The case is therefore marked `large`.
             std::string many;
             for (int i = 0; i < 20000; ++i)
                 many += "<entry key=\"key" + std::to_string(i) + "\" type=\"int\">" + std::to_string(i) +
                         "</entry>";
             writeFile(at.settings, settingsOf(many));
         },
         "", false, false, true},
        {"deeply nested elements",
         [](const Folders& at) {
             // A parser or destructor that calls itself once for each level would go 100000 calls
             // deep here. The file is not marked damaged, so the sound switch must still be saved.
             writeFile(at.settings,
                       settingsOf(damaged::repeat("<a>", 100000) + damaged::repeat("</a>", 100000)));
         },
         ""},
        {"a byte-order mark", file("\xef\xbb\xbf" + soundOff), ""},
        {"unreadable settings",
         [soundOff](const Folders& at) {
             writeFile(at.settings, soundOff);
             fs::permissions(at.settings, fs::perms::none);
         },
         "Permission denied", false, true},
        {"a folder in place of the settings",
         [](const Folders& at) { fs::create_directories(at.settings + "/x"); }, "Is a directory", false,
         true},
        {"garbage that cannot be set aside",
         [](const Folders& at) {
             // The folder `.bad` is not empty, so the damaged file cannot be renamed onto it. This
             // holds on every disk, which is why the case is marked `kept` and not `damaged`.
             writeFile(at.settings, "not <settings");
             fs::create_directories(at.settings + ".bad/x");
         },
         "could not be renamed", false, true},
        {"a dangling link in place of the settings",
         [](const Folders& at) {
             // What must survive is the link itself: saving must neither replace it with a file
             // nor change where it points. `stateOf` sees this because it does not follow links.
             fs::create_directories(at.data);
             fs::create_symlink(at.data + "elsewhere.xml", at.settings);
         },
         "a link to a missing file", false, true},
    };
}

// Case names in test output.
struct Case;
// GoogleTest finds this function by argument-dependent lookup, so it must be in the namespace of
// `Case`. Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out);

struct Case {
    std::string name = {};
    // Runs before the disk's own preparation, while the folders can still be written.
    Prepare prepare = {};
    Disk disk = {};
    // Each non-empty text must occur somewhere in the standard output or the log of the run.
    std::vector<std::string> lines = {};
    bool databaseReplaceable = true;
    // The shipped database asset is the real one.
    bool shippedAssetIntact = true;
    Settings settings = {};
    // A button picture missing from the assets.
    std::string hiddenPicture = {};
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest accepts only letters, digits and underscores in test names and requires them to be
// unique. "only the header on a full disk" becomes "only_the_header_on_a_full_disk", so two case
// names must not differ in punctuation alone.
std::string caseName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// Crosses 13 installed databases with 9 disks, which makes 117 cases, each without a settings
// file.
std::vector<Case> databaseAndDiskCases() {
    std::vector<Case> cases;
    const Settings noSettings = settingsFiles().front();
    const std::vector<Disk> allDisks = disks();
    for (const Installed& db : installedDatabases())
        for (const Disk& disk : allDisks)
            cases.push_back({std::string(db.name) + " on " + disk.name,
                             db.prepare,
                             disk,
                             {db.line, disk.line},
                             db.replaceable,
                             true,
                             noSettings});
    return cases;
}

// Crosses 14 settings files with the 9 disks, 126 cases. No database is installed beforehand, so
// each case also expects a first install where the disk allows one.
std::vector<Case> settingsAndDiskCases() {
    std::vector<Case> cases;
    const std::vector<Disk> allDisks = disks();
    for (const Settings& settings : settingsFiles())
        for (const Disk& disk : allDisks) {
            Case c{std::string(settings.name) + " on " + disk.name,
                   settings.prepare,
                   disk,
                   {settings.line, disk.line}};
            c.settings = settings;
            cases.push_back(c);
        }
    return cases;
}

// Damaged bytes in front of the shipped file `asset`.
Prepare overlay(const std::string& asset, std::function<std::string()> bytes) {
    // The file lands in the folder that is searched before the shipped assets, so it hides the
    // shipped one of the same name and leaves that one untouched.
    return [asset, bytes](const Folders& at) { writeFile(at.assets + asset, bytes()); };
}

// The damaged file at `index` of `files`, fetched when the case runs.
std::function<std::string()> damagedBytes(const std::vector<damaged::DamagedFile>& (*files)(), size_t index) {
    return [files, index] { return files()[index].bytes; };
}

// Builds a case whose only fault is in the content: the disk is sound and there are no settings.
// The two statics are made once and copied into each case.
Case contentCase(const std::string& name, Prepare prepare, const std::string& line) {
    static const Disk soundDisk = disks().front();
    static const Settings noSettings = settingsFiles().front();
    Case c{name, prepare, soundDisk, {line}};
    c.settings = noSettings;
    return c;
}

std::vector<Case> contentCases() {
    std::vector<Case> cases;
    // Each asset is paired with each damaged form, and the expected line comes from the form, not
    // from the asset.
    for (const char* asset : {"Database/PenInfo.plist", "UI/dress/star2.plist"})
        for (size_t i = 0; i < damaged::plists().size(); ++i)
            cases.push_back(contentCase(std::string(asset) + " as " + damaged::plists()[i].name,
                                        overlay(asset, damagedBytes(damaged::plists, i)),
                                        damaged::plists()[i].logWord));
    for (const char* asset :
         {"UI/home/btn_play.png", "UI/share/photo.png", "UI/dress/bg_dress.jpg", "Content/model/full_01.png"})
        for (size_t i = 0; i < damaged::pictures().size(); ++i)
            cases.push_back(contentCase(std::string(asset) + " as " + damaged::pictures()[i].name,
                                        overlay(asset, damagedBytes(damaged::pictures, i)),
                                        damaged::pictures()[i].logWord));
    // The header is given with its length, 4, because it starts with a zero byte and would
    // otherwise be an empty string, the same as the first entry.
    const std::pair<const char*, std::string> fonts[] = {{"empty", ""},
                                                         {"garbage", std::string(4096, '\x5a')},
                                                         {"a font header alone", std::string("\0\1\0\0", 4)}};
    // In C++17 a lambda cannot capture a structured binding by its plain name, so `bytes` is
    // copied through an init-capture. The copy also outlives the local array.
    for (const auto& [kind, bytes] : fonts)
        cases.push_back(contentCase(std::string("fonts/Marker Felt.ttf ") + kind,
                                    overlay("fonts/Marker Felt.ttf", [bytes = bytes] { return bytes; }), "FontFace"));

    struct ShippedDatabase {
        const char* name;
        std::function<std::string(const Folders&)> bytes;
        std::string line;
        bool whole;
    };
    // The first three must be reported. The others are whole SQLite files with poor contents, for
    // which no line is required, only that the game plays through and the photo and settings come
    // out right.
    const ShippedDatabase databases[] = {
        {"empty", [](const Folders&) { return std::string(); }, "asset empty or unreadable", false},
        {"garbage", [](const Folders&) { return std::string(shippedDatabase().size(), 'Z'); },
         "asset damaged", false},
        {"a third", [](const Folders&) { return shippedDatabase().substr(0, shippedDatabase().size() / 3); },
         "asset damaged", false},
        {"an earlier version",
         [](const Folders& at) { return databaseOf(at, "CREATE TABLE Category (ID);"); }, "", true},
        {"the tables without rows", [](const Folders& at) { return databaseOf(at, kSchema); }, "", true},
        {"hostile rows", [](const Folders& at) { return shippedWith(at, kHostileRows); }, "", true},
    };
    for (const ShippedDatabase& db : databases)
        for (bool installedBefore : {false, true}) {
            // The preparation is left empty here and set below, because it needs both loop
            // variables.
            Case c = contentCase(std::string("a shipped database of ") + db.name +
                                     (installedBefore ? " over an installed one" : ""),
                                 {}, db.line);
            // Captures copies, since the array and the loop variables are gone when the case runs.
            // With `installedBefore` the player already has the real shipped copy while the asset
            // has turned bad.
            c.prepare = [db, installedBefore](const Folders& at) {
                writeFile(at.assets + "Database/data.sqlite", db.bytes(at));
                if (installedBefore) writeFile(at.database, shippedDatabase());
            };
            // The asset no longer equals the shipped bytes that `expectDatabase` compares with, so
            // that check is switched off.
            c.shippedAssetIntact = false;
            cases.push_back(c);
        }
    return cases;
}

std::vector<Case> lostPictureCases() {
    std::vector<Case> cases;
    for (const std::string picture : damaged::kButtonPictures) {
        // The title shows this one only while the sound is off.
        if (picture == "home/home_btn_sound_off.png") continue;
        Case c = contentCase(
            "no UI/" + picture, [](const Folders&) {}, "button picture " + picture + " is missing");
        // Makes `assetRoots` build a tree without this picture. It cannot be done by an overlay,
        // which can only add files in front.
        c.hiddenPicture = picture;
        cases.push_back(c);
    }
    return cases;
}

// The type, permissions, inode and bytes of whatever holds a name: equal before and after means
// untouched.
std::string stateOf(const std::string& path) {
    // `lstat` describes a link itself, so a link replaced by a file shows up. The inode number
    // shows a file that was replaced by another with the same bytes, as writing a temporary file
    // and renaming it would do.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "nothing";
    return std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
           " " + (S_ISREG(st.st_mode) ? readFile(path) : "");
}

std::vector<std::string> temporariesUnder(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // A missing folder, or a file in its place, sets `ec` and gives an empty list, which the cases
    // with a broken album rely on. An error on the way ends the search with what was found so far.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().find(".tmp-") != std::string::npos) found.push_back(it->path());
    return found;
}

std::vector<std::string> photosIn(const std::string& album) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(album, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".jpg") found.push_back(it->path());
    return found;
}

// Limits the disk as the case says for as long as it lives.
class FailingDisk {
public:
    explicit FailingDisk(const Disk& disk) {
        // Saved in every case, even without a limit, because the destructor always writes it back.
        getrlimit(RLIMIT_FSIZE, &_saved);
        if (disk.sizeLimit) {
            rlimit limited = _saved;
            // Only the soft limit is lowered. The hard limit stays, so the destructor may raise
            // the soft one again without special rights.
            limited.rlim_cur = disk.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        if (disk.faultAt) {
            const size_t at = *disk.faultAt;
            // The hook answers true for exactly this offset and no later one. It captures a copy
            // of the number, not the `Disk`.
            engine::FileUtils::setWriteFaultHook([at](size_t offset) { return offset == at; });
        }
    }
    // The limit and the hook belong to the whole process, so without this they would also hit the
    // checks and the cases that follow. It runs as well when a failed assertion leaves `play`
    // early.
    ~FailingDisk() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        engine::FileUtils::setWriteFaultHook(nullptr);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

private:
    rlimit _saved{};
};

class FaultMatrixTest : public DressFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        at.data = scratch.writable();
        at.storage = scratch.path() + "/storage";
        at.album = at.storage + "/Mirthvale";
        at.assets = scratch.assets();
        at.settings = at.data + "settings.xml";
        at.database = at.data + "data.sqlite";
        // Only the storage folder is made; the album is left for the game or for a disk's
        // preparation to create.
        fs::create_directories(at.storage);
    }
    void TearDown() override {
        std::error_code ignored;
        // Deleting a folder's entries needs write permission on it, so the owner's rights return
        // before the base class tears down. The album may not exist, hence the ignored error.
        for (const std::string& folder : {at.data, at.album})
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        DressFixture::TearDown();
    }

    // The asset roots: the damaged files in front of the shipped ones, or the shipped ones less the hidden
    // picture (real folders along its path, links to everything else).
    std::vector<std::string> assetRoots(const std::string& hidden) const {
        if (hidden.empty()) return {at.assets, kShippedAssets};
        const fs::path mirror = scratch.path() + "/mirror";
        fs::path from = kShippedAssets, to = mirror;
        // Walks the path part by part. For a picture "a/b.png" it links all of the assets but UI,
        // then all of UI but "a", then all of "a" but "b.png". The picture itself is never
        // created.
        for (const fs::path& part : fs::path("UI") / hidden) {
            fs::create_directories(to);
            for (const fs::directory_entry& entry : fs::directory_iterator(from))
                if (entry.path().filename() != part)
                    fs::create_symlink(entry.path(), to / entry.path().filename());
            from /= part;
            to /= part;
        }
        // The mirror is the only root: with the shipped folder behind it, the hidden picture would
        // be found there after all.
        return {mirror.string() + "/"};
    }

    // A start of the game as the platform makes it, on the case's folders.
    void start() {
        // The singletons live as long as the process, so the state of an earlier case is dropped
        // first. The folders are set before the app is made and the surface is created, so that
        // the start already sees them.
        engine::Director::reset();
        engine::UserDefault::reset();
        engine::AudioEngine::getInstance().reset();
        categories.clear();
        engine::FileUtils::getInstance().setSearchPaths(roots);
        engine::FileUtils::getInstance().setWritablePath(at.data);
        platform::DesktopPlatform::setExternalStoragePath(at.storage);
        // The command `true` does nothing and succeeds, so no viewer opens during the tests.
        platform::DesktopPlatform::setOpenerProgram("true");
        app = std::make_unique<platform::HeadlessApp>(kWidth, kHeight);
        onSurfaceCreated(kWidth, kHeight);
        app->step();
    }

    // Opens the first category and puts on its first piece, where the catalogue has them.
    void dressUp(DressScene* scene) {
        // An empty catalogue is a valid outcome for the cases with a bad database, so every
        // missing step here returns quietly instead of failing the test.
        if (scene->getCategories().empty()) return;
        engine::TableViewCell* cell = scene->getCategoryBar()->cellAtIndex(0);
        if (cell == nullptr || cell->getChildren().empty() || cell->getChildren()[0]->getChildren().empty())
            return;
        tap(centreOf(cell->getChildren()[0]->getChildren()[0]));
        const auto& items = scene->getIconBar()->getMenu()->getChildren();
        if (!items.empty()) tap(centreOf(items[0]));
        app->step(2);
    }

    // Title, selection, dressing, the photo, the pen picker, the sound switch and Back.
    void play() {
        // The assertions below leave only this method. The test then still runs its checks, with
        // `soundAfterSwitch` and `photoWidth` at their initial values if they were not reached.
        start();
        EXPECT_NE(running<HomeScene>(), nullptr) << "the title scene";
        show(SelectScene::scene());
        EXPECT_NE(running<SelectScene>(), nullptr) << "the selection scene";
        DressScene* scene = open(1);
        ASSERT_NE(scene, nullptr) << "the dressing scene";
        dressUp(scene);
        // The sound switch of the dressing scene's settings menu.
        scene->onMenuClick(0, engine::MenuItemImage::create(buttonPicture("set_btn_sound_on.png"), nullptr));
        // Noted as the game left it, not assumed, because the switch starts on or off depending on
        // the settings file.
        soundAfterSwitch = soundOn;
        scene->screenShot();
        app->step();
        ShareScene* share = running<ShareScene>();
        ASSERT_NE(share, nullptr) << "the share scene";
        TakenPhoto taken;
        // Must listen before the save, as the width is read from `taken` directly after it.
        taken.listenTo(share);
        share->savePhoto(nullptr);
        photoWidth = taken.width;
        app->step(2);
        // A coloured pen opens the pen picker, made only then.
        share->clickPens(share->getPensMenu()->getChildByTag(1));
        app->step(2);
        // Back to the dressing scene, and Back again for its leave dialog.
        for (int back = 0; back < 2; ++back) {
            app->key(engine::Key::Back);
            app->step(2);
        }
        EXPECT_NE(running<DressScene>(), nullptr) << "Back returns to the dressing scene";
    }

    // Complete only once the captured output has been stored in `stdoutText`, so the checks call
    // it after the capture has ended.
    std::string allLines() const {
        std::string text = stdoutText;
        for (const std::string& line : log.lines()) text += line + "\n";
        return text;
    }

    void expectPhoto(const Case& c) {
        const std::vector<std::string> photos = photosIn(at.album);
        const std::string lines = allLines();
        if (c.disk.photos) {
            // Stops here when the number is wrong, since `photos[0]` below needs an element.
            ASSERT_EQ(photos.size(), 1u) << "one photo in the album";
            auto photo = engine::adopt(new engine::Image());
            ASSERT_TRUE(photo->initWithImageFile(photos[0])) << "the photo decodes";
            EXPECT_EQ(photo->getWidth(), photoWidth);
            EXPECT_NE(lines.find(kSaved), std::string::npos);
            EXPECT_EQ(lines.find(kUnsaved), std::string::npos);
        } else {
            // The streamed text is evaluated only when the expectation fails, so `front` is never
            // called on an empty list.
            EXPECT_TRUE(photos.empty()) << photos.front();
            EXPECT_NE(lines.find(kUnsaved), std::string::npos) << "the failed save is told";
            EXPECT_EQ(lines.find(kSaved), std::string::npos) << "no false success";
        }
    }

    void expectNoTemporaries(const Case& c) {
        std::vector<std::string> left = temporariesUnder(at.data);
        // Only the fresh file that belongs to another write is exempt. Where `mustStay` is empty,
        // no file name equals it and every temporary file counts.
        for (const std::string& path : temporariesUnder(at.album))
            if (fs::path(path).filename() != c.disk.mustStay) left.push_back(path);
        EXPECT_TRUE(left.empty()) << left.front();
        if (!c.disk.mustStay.empty()) {
            EXPECT_TRUE(fs::exists(at.album + "/" + c.disk.mustStay)) << "a write going on elsewhere";
        }
    }

    // `before`: the state of the settings name before the first start, `bytes` what the file held.
    void expectSettings(const Case& c, const std::string& before, const std::string& bytes) {
        // Truncated settings show both outcomes: on a sound disk they must be found under ".bad",
        // and in a read-only folder they must be unchanged under their own name.
        const bool setAside = c.settings.damaged && c.disk.renames;
        const bool untouched = c.settings.kept || (c.settings.damaged && !c.disk.renames);
        if (untouched) {
            EXPECT_EQ(stateOf(at.settings), before) << "the settings the game could not read are untouched";
        }
        if (setAside) {
            EXPECT_EQ(readFile(at.settings + ".bad"), bytes) << "the damaged settings are set aside";
        }
        const bool fits = c.settings.large ? c.disk.largeWrites : c.disk.smallWrites;
        if (!untouched && fits) {
            // Drops the values held in memory, so the next access loads them from the file. The
            // default is the opposite of the expected value, so a key that was never saved fails
            // the test too.
            engine::UserDefault::reset();
            EXPECT_EQ(engine::UserDefault::getInstance().getBoolForKey("sound", !soundAfterSwitch),
                      soundAfterSwitch)
                << "the switch was saved";
        }
    }

    void expectDatabase(const Case& c) {
        if (!c.shippedAssetIntact || !c.databaseReplaceable || !c.disk.largeWrites) return;
        // Compared inside EXPECT_TRUE, so that a failure does not print both databases byte by
        // byte.
        EXPECT_TRUE(readFile(at.database) == shippedDatabase()) << "the shipped database is installed";
        EXPECT_FALSE(categories.empty()) << "the catalogue is read";
    }

    Folders at;
    std::vector<std::string> roots;
    std::string stdoutText;
    bool soundAfterSwitch = false;
    int photoWidth = 0;
};

TEST_P(FaultMatrixTest, TheGameGoesOnAndLosesNothing) {
    const Case& c = GetParam();
    // The order matters: the case places its files first, and only then may the disk make the
    // folder read-only. The state of the settings is taken after both and before the game starts.
    c.prepare(at);
    c.disk.prepare(at);
    roots = assetRoots(c.hiddenPicture);
    const std::string settingsBefore = stateOf(at.settings), settingsBytes = readFile(at.settings);
    testing::internal::CaptureStdout();
    {
        // Both guards cover only the playing. They end in reverse order, the disk first, and the
        // preparations above and the checks below run without them.
        WithoutFileOverride asAUser;
        FailingDisk disk(c.disk);
        play();
    }
    // Read after the block has closed, when the file-size limit and the write hook are gone.
    stdoutText = testing::internal::GetCapturedStdout();
    expectDatabase(c);
    expectPhoto(c);
    expectNoTemporaries(c);
    expectSettings(c, settingsBefore, settingsBytes);
    const std::string lines = allLines();
    for (const std::string& line : c.lines) {
        if (line.empty()) continue;
        EXPECT_NE(lines.find(line), std::string::npos) << "no line with \"" << line << "\" in:\n" << lines;
    }
}

std::vector<Case> allCases() {
    std::vector<Case> cases = databaseAndDiskCases();
    for (const auto& more : {settingsAndDiskCases(), contentCases(), lostPictureCases()})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultMatrixTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) { return caseName(info.param.name); });

} // namespace
