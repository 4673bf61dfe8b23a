// Little-endian throughout; floats keep their exact bits, since a stroke drawn through a point rounded by
// even one ulp may cover other pixels. The body is one zstd frame with its content checksum, so damage
// anywhere in it is caught before a single value is believed.
#include "Classes/data/PhotoRecipe.h"

#include "Classes/Depends/SegmentClip.h"

#include <zstd.h>

#include <cmath>
#include <cstring>

namespace {

// The array is sized by its eight letters and has no terminating zero, so sizeof counts just
// those.
constexpr char kMagic[8] = {'M', 'V', 'R', 'E', 'C', 'I', 'P', 'E'};
// 8 bytes of magic, 4 of version and 4 of unpacked body size: 16 in all, and the zstd frame
// follows.
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + 4;
// Quick and small enough: a recipe is written once per photo.
constexpr int kLevel = 3;
// Brush sizes from the slider are 0 to 1; the magic pen's random stamps stay near it.
constexpr float kLargestScale = 16;
// Beyond every screen and every canvas the engine makes.
constexpr uint32_t kLargestSide = 16384;

// Even a body of the largest size that zstd cannot shrink still fits the file limit. Raising
// kMaxBodyBytes alone may break this.
static_assert(kHeaderBytes + ZSTD_COMPRESSBOUND(PhotoRecipe::kMaxBodyBytes) <= PhotoRecipe::kMaxFileBytes);

// These numbers are stored in the file, apart from DoodleAction's own Kind, so changing one
// changes the format.
enum class Kind : uint8_t { Stroke = 0, Backdrop = 1 };

// Appends fields with no names or padding, so their order is the format: each write here needs the
// matching Reader call at the same position.
class Writer {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    // Shifting gives the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0,
    // 0.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // The length goes first and no terminator follows, so a text may be empty or hold any byte.
    void text(const std::string& v) {
        u32(uint32_t(v.size()));
        bytes.insert(bytes.end(), v.begin(), v.end());
    }
    void colour(const engine::Color3B& c) {
        u8(c.r);
        u8(c.g);
        u8(c.b);
    }

    std::vector<uint8_t> bytes;
};

// Every read past the end, and every value out of range, sets the fault; later reads give zeros, so a parse
// runs to its end without branching on each field and is judged once.
class Reader {
public:
    // Keeps only a pointer, so the data must outlive the reader.
    Reader(const uint8_t* data, size_t size) : _data(data), _left(size) {}

    uint8_t u8() {
        uint8_t v = 0;
        take(&v, 1);
        return v;
    }
    uint32_t u32() {
        uint8_t b[4] = {};
        take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // The low half is read in its own statement because two calls within one expression may run in
    // either order.
    uint64_t u64() {
        const uint64_t low = u32();
        return low | uint64_t(u32()) << 32;
    }
    // NaN and infinity set the fault but are still returned, so a value counts only once fault()
    // is known to be null.
    float f32() {
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) fail("a number that is not finite");
        return v;
    }
    // The length is held against the bytes left before the string is made, so a damaged length
    // cannot ask for gigabytes.
    std::string text() {
        const uint32_t length = u32();
        if (!fits(length, 1)) return {};
        std::string v(reinterpret_cast<const char*>(_data), length);
        skip(length);
        return v;
    }
    engine::Color3B colour() {
        engine::Color3B c;
        c.r = u8();
        c.g = u8();
        c.b = u8();
        return c;
    }
    // A count of items of at least `itemBytes` each that the rest of the data can hold; 0 when it cannot.
    uint32_t count(size_t itemBytes) {
        const uint32_t n = u32();
        return fits(n, itemBytes) ? n : 0;
    }

    // Keeps the first reason, as later ones are mostly its consequences. Emptying the rest makes
    // every later read of a byte or more fall short, and so give zeros.
    void fail(const char* what) {
        if (!_fault) _fault = what;
        _left = 0;
    }
    const char* fault() const { return _fault; }
    // Also true after a fault, since fail() empties the rest; ask fault() first.
    bool atEnd() const { return _left == 0; }

private:
    // The product is taken in 64 bits: the largest count, 4294967295, times 8 would wrap in 32
    // bits and seem to fit.
    bool fits(uint64_t n, size_t itemBytes) {
        if (n * itemBytes <= _left) return true;
        fail("a length beyond the end");
        return false;
    }
    // All or nothing: when fewer than n bytes are left, `out` keeps the zeros its caller put
    // there.
    void take(uint8_t* out, size_t n) {
        if (_left < n) {
            fail("the data ends early");
            return;
        }
        std::memcpy(out, _data, n);
        skip(n);
    }
    // Callers must have checked that n bytes are left, or the unsigned _left would wrap round to a
    // huge number.
    void skip(size_t n) {
        _data += n;
        _left -= n;
    }

    const uint8_t* _data;
    size_t _left;
    const char* _fault = nullptr;
};

// readPen takes these fields in the same order. A pen is 21 bytes plus the letters of its two
// paths.
void writePen(Writer& out, const PenSettings& pen) {
    out.u8(uint8_t(pen.type));
    out.text(pen.brushPath);
    out.text(pen.secondPath);
    out.colour(pen.mainColor);
    out.u8(pen.mainOpacity);
    out.colour(pen.secondColor);
    out.u8(pen.secondOpacity);
    out.f32(pen.brushScale);
}

// A backdrop change is three bytes and ends there; a stroke is its pen, its points and its stamp
// sizes, each list led by its count.
void writeAction(Writer& out, const DoodleAction& action) {
    if (action.kind == DoodleAction::Kind::Backdrop) {
        out.u8(uint8_t(Kind::Backdrop));
        out.u8(uint8_t(action.previousBackdrop));
        out.u8(uint8_t(action.backdrop));
        return;
    }
    out.u8(uint8_t(Kind::Stroke));
    writePen(out, action.pen);
    out.u32(uint32_t(action.points.size()));
    for (const engine::Vec2& p : action.points) {
        out.f32(p.x);
        out.f32(p.y);
    }
    // Written for every pen, as 0 when there are no stamps, because readAction expects the count
    // after each stroke.
    out.u32(uint32_t(action.stampScales.size()));
    for (float scale : action.stampScales) out.f32(scale);
}

// Guards the cast to PenType in readPen. A new drawing pen must be listed here too, or recipes
// that use it are written but refused when read.
bool isDrawingPen(uint8_t type) {
    switch (type) {
    case PenTypePlain:
    case PenTypeHighlighter:
    case PenTypeBicolor:
    case PenTypeChalk:
    case PenTypeMagic:
    case PenTypeEraser:
        return true;
    default:
        return false;
    }
}

// Pictures are named relative to the asset roots, as the share scene gives them to the canvas.
bool isAssetName(const std::string& path) {
    // An empty name passes. A zero byte is looked for because a length-prefixed text can hold one,
    // and code taking the name as a C string would see a shorter path.
    return path.empty() ||
           (path[0] != '/' && path.find("..") == std::string::npos && path.find('\0') == std::string::npos);
}

// Both ends, 0 and 16, are allowed. NaN slips through these comparisons, but f32() has already set
// the fault for it.
float readScale(Reader& in) {
    const float scale = in.f32();
    if (scale < 0 || scale > kLargestScale) in.fail("a brush size out of range");
    return scale;
}

// Reads on to the last field even after a fault, so the pen returned means something only while
// in.fault() is null.
PenSettings readPen(Reader& in) {
    PenSettings pen;
    const uint8_t type = in.u8();
    if (!isDrawingPen(type)) in.fail("an unknown pen");
    pen.type = PenType(type);
    pen.brushPath = in.text();
    pen.secondPath = in.text();
    if (!isAssetName(pen.brushPath) || !isAssetName(pen.secondPath)) in.fail("a brush outside the assets");
    pen.mainColor = in.colour();
    pen.mainOpacity = in.u8();
    pen.secondColor = in.colour();
    pen.secondOpacity = in.u8();
    pen.brushScale = readScale(in);
    return pen;
}

int readBackdrop(Reader& in) {
    const int number = in.u8();
    if (number < 1 || number > 4) in.fail("a backdrop that does not exist");
    return number;
}

// Counts the points of every stroke read so far against the bounds, before any is allocated.
class PointBudget {
public:
    // False after any earlier fault too, not just a broken bound, so the caller needs this one
    // check before it reserves memory.
    bool take(Reader& in, uint32_t points) {
        _points += points;
        if (points > PhotoRecipe::kMaxStrokePoints) in.fail("a stroke longer than the game makes");
        else if (_points > PhotoRecipe::kMaxPoints) in.fail("more points than the game makes");
        return !in.fault();
    }

private:
    uint64_t _points = 0;
};

// May return a half-filled action after a fault; decode looks at the fault before it hands
// anything out.
DoodleAction readAction(Reader& in, PointBudget& budget) {
    const uint8_t kind = in.u8();
    if (kind == uint8_t(Kind::Backdrop)) {
        // The previous backdrop comes first in the file. It is read into a variable because the
        // order in which arguments are evaluated is not fixed.
        const int from = readBackdrop(in);
        return DoodleAction::backdropChange(from, readBackdrop(in));
    }
    if (kind != uint8_t(Kind::Stroke)) in.fail("an unknown kind of action");
    DoodleAction stroke;
    stroke.pen = readPen(in);
    // A point is two floats, 8 bytes: with 20 bytes left, a count of 2 passes and 3 is a fault.
    const uint32_t points = in.count(8);
    // A stroke starts where the finger went down.
    if (points == 0) in.fail("a stroke without points");
    if (!budget.take(in, points)) return stroke;
    stroke.points.reserve(points);
    for (uint32_t i = 0; i < points; ++i) {
        const float x = in.f32();
        stroke.points.emplace_back(x, in.f32());
    }
    const uint32_t scales = in.count(4);
    // The magic pen stamps at most once a move.
    if (scales > points) in.fail("more magic stamps than moves");
    // A faulty `scales` keeps its value when it exceeds `points`, so this must come before the
    // reserve.
    if (in.fault()) return stroke;
    stroke.stampScales.reserve(scales);
    for (uint32_t i = 0; i < scales; ++i) stroke.stampScales.push_back(readScale(in));
    return stroke;
}

// bodyBytes is allocated in full here, so the caller must have capped it.
std::optional<std::vector<uint8_t>> unpack(const uint8_t* packed, size_t size, uint32_t bodyBytes,
                                           std::string& fault) {
    const unsigned long long declared = ZSTD_getFrameContentSize(packed, size);
    // zstd reports an unknown size or a bad frame header as values near the top of 64 bits, which
    // no 32-bit bodyBytes can equal, so both end here as well.
    if (declared != bodyBytes) {
        fault = "the packed body is damaged";
        return std::nullopt;
    }
    std::vector<uint8_t> body(bodyBytes);
    // zstd checks the frame's checksum as it unpacks, and a mismatch comes back as an error.
    const size_t got = ZSTD_decompress(body.data(), body.size(), packed, size);
    if (ZSTD_isError(got) || got != bodyBytes) {
        fault = std::string("the packed body is damaged (") +
                (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "short") + ")";
        return std::nullopt;
    }
    return body;
}

} // namespace

// 64-bit FNV-1a: xor the byte in, then multiply, wrapping modulo 2^64. Empty data gives the
// starting value.
uint64_t PhotoRecipe::hashOf(const uint8_t* data, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

// The body is built first, since the header states its size. No limits are checked here; excess()
// judges those.
std::vector<uint8_t> PhotoRecipe::encode() const {
    Writer body;
    body.u32(uint32_t(frameWidth));
    body.u32(uint32_t(frameHeight));
    body.u64(photoBytes);
    body.u64(photoHash);
    body.text(look);
    body.u32(uint32_t(actions.size()));
    for (const DoodleAction& action : actions) writeAction(body, action);

    Writer out;
    out.bytes.assign(kMagic, kMagic + sizeof kMagic);
    out.u32(kVersion);
    out.u32(uint32_t(body.bytes.size()));
    const size_t header = out.bytes.size();
    // Grown to the worst case so that zstd can write straight behind the header; the unused tail
    // is cut off afterwards.
    out.bytes.resize(header + ZSTD_compressBound(body.bytes.size()));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kLevel);
    // Off by default in zstd; without it, changed bytes could unpack into wrong values unnoticed.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    const size_t packed = ZSTD_compress2(context, out.bytes.data() + header, out.bytes.size() - header,
                                         body.bytes.data(), body.bytes.size());
    ZSTD_freeCCtx(context);
    // Only a bound too small could fail, and compressBound is never too small.
    out.bytes.resize(ZSTD_isError(packed) ? header : header + packed);
    return out.bytes;
}

// Goes from cheap checks to costly ones: magic, version, stated size, unpacking, fields, then the
// limits on the whole. `fault` holds the reason when nothing is returned, and is empty on success.
std::optional<PhotoRecipe> PhotoRecipe::decode(const uint8_t* data, size_t size, std::string& fault) {
    // The size is tested first so that memcmp and the header reader stay within the data.
    if (size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
        fault = "not a recipe";
        return std::nullopt;
    }
    Reader header(data + sizeof kMagic, kHeaderBytes - sizeof kMagic);
    const uint32_t version = header.u32();
    const uint32_t bodyBytes = header.u32();
    if (version != kVersion) {
        fault =
            "version " + std::to_string(version) + ", this game reads version " + std::to_string(kVersion);
        return std::nullopt;
    }
    // Must come before unpack, which allocates as many bytes as the header states.
    if (bodyBytes > kMaxBodyBytes) {
        fault = "a body of " + std::to_string(bodyBytes) + " bytes, larger than any recipe";
        return std::nullopt;
    }
    const auto body = unpack(data + kHeaderBytes, size - kHeaderBytes, bodyBytes, fault);
    if (!body) return std::nullopt;

    Reader in(body->data(), body->size());
    PhotoRecipe recipe;
    const uint32_t width = in.u32(), height = in.u32();
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        in.fail("a frame size no screen has");
    recipe.frameWidth = int(width);
    recipe.frameHeight = int(height);
    recipe.photoBytes = in.u64();
    recipe.photoHash = in.u64();
    recipe.look = in.text();
    // The smallest action, a change of backdrop, takes three bytes.
    const uint32_t actions = in.count(3);
    if (actions > kMaxActions) in.fail("more actions than the game makes");
    // A count over kMaxActions sets the fault but keeps its value, so reserving without this check
    // would ask for all of it.
    if (!in.fault()) recipe.actions.reserve(actions);
    PointBudget budget;
    for (uint32_t i = 0; i < actions && !in.fault(); ++i) recipe.actions.push_back(readAction(in, budget));
    // The fault is asked first because atEnd() is true after one.
    if (!in.fault() && !in.atEnd()) in.fail("bytes after the last action");
    if (in.fault()) {
        fault = in.fault();
        return std::nullopt;
    }
    // The counts were checked while reading; the length of all drawing can only be judged here,
    // with the frame size and every stroke known.
    fault = recipe.excess();
    if (!fault.empty()) return std::nullopt;
    return recipe;
}

// Gives the first limit broken, or an empty text. The running totals are tested after each action,
// so an oversized recipe is left early.
std::string PhotoRecipe::excess() const {
    if (actions.size() > kMaxActions) return "more actions than the game makes";
    // The allowance grows with the frame: one of 300 by 400 has a diagonal of 500, so it allows
    // 500 times kMaxTravelDiagonals.
    const double budget = kMaxTravelDiagonals * std::hypot(double(frameWidth), double(frameHeight));
    double travel = 0;
    size_t points = 0;
    for (const DoodleAction& action : actions) {
        points += action.points.size();
        if (action.points.size() > kMaxStrokePoints) return "a stroke longer than the game makes";
        if (points > kMaxPoints) return "more points than the game makes";
        if (action.stampScales.size() > action.points.size()) return "more magic stamps than moves";
        travel += travelOf(action, frameWidth, frameHeight);
        if (travel > budget) return "more drawing than the game makes";
    }
    return "";
}

// The length drawn inside the frame. Backdrop changes, magic pen strokes and strokes of a single
// point count as 0.
double PhotoRecipe::travelOf(const DoodleAction& action, int width, int height) {
    if (action.kind != DoodleAction::Kind::Stroke || action.pen.type == PenTypeMagic) return 0;
    const engine::Rect frame(0, 0, float(width), float(height));
    double travel = 0;
    for (size_t i = 1; i < action.points.size(); ++i) {
        const engine::Vec2 &from = action.points[i - 1], &to = action.points[i];
        // The span is in fractions of the segment: 0.5 to 1 of one 100 long adds 50. Subtracting
        // in double keeps far-apart coordinates from overflowing a float.
        if (const std::optional<SegmentSpan> span = clipSegment(from, to, frame))
            travel += (span->last - span->first) * std::hypot(double(to.x) - from.x, double(to.y) - from.y);
    }
    return travel;
}
