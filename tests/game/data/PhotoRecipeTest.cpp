// The recipe's bytes: every field comes back bit for bit, and damaged or foreign bytes are refused with a
// reason instead of being half believed.
#include "Classes/data/PhotoRecipe.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Encodes recipes in memory and requires decode() to give back the same fields or a reason for
// refusing. Faults are put in at three depths: in the encoded bytes, in the recipe before it is
// encoded, and in the unpacked body through withBody(), which packs it again so that the parser
// itself has to object. Reading goes through decoded(), while stroke() and sample() supply the
// drawing. The tests change sample().actions by index, so the order of its four actions matters.
DoodleAction stroke(PenType type, std::vector<engine::Vec2> points, std::vector<float> scales = {}) {
    DoodleAction action;
    action.pen.type = type;
    action.pen.brushScale = 0.37f;
    action.points = std::move(points);
    action.stampScales = std::move(scales);
    return action;
}

PhotoRecipe sample() {
    PhotoRecipe recipe;
    recipe.frameWidth = 720;
    recipe.frameHeight = 1280;
    recipe.photoBytes = 123456;
    // The top bit is set and all eight bytes differ, so a hash that is cut short or has its bytes
    // swapped does not compare equal.
    recipe.photoHash = 0xfedcba9876543210ull;
    recipe.look = "look/1;m=2;w=3:107,5:121;p=130@459.5,740";
    // These values would not survive a detour through rounded decimals: 10.1 has no exact float,
    // 1e-30 would become 0, and -0 would lose its sign.
    DoodleAction magic = stroke(PenTypeMagic, {{10.1f, 20.2f}, {-0.0f, 1e-30f}}, {0.5f, 1.25f});
    magic.pen.brushPath = "UI/share/doodles/magic_pen/magic_pen_3.png";
    // The colour and opacity numbers are all different, so two fields swapped between writing and
    // reading show up.
    DoodleAction bicolor = stroke(PenTypeBicolor, {{719.99f, 0.001f}});
    bicolor.pen.mainColor = {1, 2, 3};
    bicolor.pen.mainOpacity = 4;
    bicolor.pen.secondColor = {250, 251, 252};
    bicolor.pen.secondOpacity = 253;
    // The indexes used below: 0 is the magic stroke with two points and two stamps, 1 the backdrop
    // change, 2 the bicolor stroke, 3 the eraser.
    recipe.actions = {magic, DoodleAction::backdropChange(2, 4), bicolor, stroke(PenTypeEraser, {{5, 5}})};
    return recipe;
}

// Also checks that a fault is given exactly when no recipe is. `why` may be null; otherwise it is
// overwritten on every call, with an empty text after a success.
std::optional<PhotoRecipe> decoded(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
    std::string fault;
    auto recipe = PhotoRecipe::decode(bytes.data(), bytes.size(), fault);
    EXPECT_EQ(recipe.has_value(), fault.empty()) << fault;
    if (why) *why = fault;
    return recipe;
}

// The encoded recipe with its unpacked body changed by `edit` and packed again, checksum and all: faults
// that the checksum does not hide.
std::vector<uint8_t> withBody(const PhotoRecipe& recipe,
                              const std::function<void(std::vector<uint8_t>&)>& edit) {
    // The first 16 bytes are a header outside the packed data, with the version at byte 8 and the
    // unpacked size at byte 12; a single zstd frame follows.
    std::vector<uint8_t> bytes = recipe.encode();
    // The frame records its unpacked size, which lets the buffer be made in one go.
    std::vector<uint8_t> body(ZSTD_getFrameContentSize(bytes.data() + 16, bytes.size() - 16));
    ZSTD_decompress(body.data(), body.size(), bytes.data() + 16, bytes.size() - 16);
    edit(body);
    // ZSTD_compressBound is the worst case for this size, so one call has room enough; the buffer
    // is then cut to what was used.
    std::vector<uint8_t> packed(ZSTD_compressBound(body.size()));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // zstd adds no checksum to a frame unless it is asked to.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    packed.resize(ZSTD_compress2(context, packed.data(), packed.size(), body.data(), body.size()));
    ZSTD_freeCCtx(context);
    bytes.resize(16);
    const auto size = uint32_t(body.size());
    // The header must state the edited size. Without this, a body that grew by a byte would be
    // refused as damaged before the parser could find the byte left over.
    std::memcpy(bytes.data() + 12, &size, 4);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

TEST(PhotoRecipeTest, EveryFieldComesBackBitForBit) {
    const PhotoRecipe recipe = sample();
    const auto back = decoded(recipe.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frameWidth, 720);
    EXPECT_EQ(back->frameHeight, 1280);
    EXPECT_EQ(back->photoBytes, recipe.photoBytes);
    EXPECT_EQ(back->photoHash, recipe.photoHash);
    EXPECT_EQ(back->look, recipe.look);
    // An assertion, because the checks below index into the actions and their points.
    ASSERT_EQ(back->actions, recipe.actions);
    // -0 equals 0 as a float; the bits tell them apart.
    EXPECT_TRUE(std::signbit(back->actions[0].points[1].x));
    EXPECT_EQ(back->actions[0].points[1].y, 1e-30f);

    // Zero actions and an empty look text are valid here: decode() carries the look as text and
    // does not require it to be readable.
    PhotoRecipe empty = recipe;
    empty.actions.clear();
    empty.look.clear();
    const auto none = decoded(empty.encode());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->actions.empty());
}

TEST(PhotoRecipeTest, RefusesOtherVersionsAndForeignBytesWithTheReason) {
    std::vector<uint8_t> bytes = sample().encode();
    std::string why;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // The JPEG case is 16 bytes long, as long as the header, so its leading bytes refuse it and
    // not its length. Byte 15 is the top byte of the body size, and 0x7f there claims over two
    // thousand million bytes. Changing the lowest bit of byte 12 leaves a believable size that
    // differs from the real one by one.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a recipe"},
        {"a JPEG", [](auto& b) { b = {0xff, 0xd8, 0xff, 0xe0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; },
         "not a recipe"},
        {"older", [](auto& b) { b[8] = 0; }, "version 0, this game reads version 1"},
        {"newer", [](auto& b) { b[8] = 2; }, "version 2, this game reads version 1"},
        {"huge body", [](auto& b) { b[15] = 0x7f; }, "larger than any recipe"},
        {"body size off by one", [](auto& b) { b[12] ^= 1; }, "damaged"},
        {"no body", [](auto& b) { b.resize(16); }, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so that an earlier damage cannot be what gets
        // refused.
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged);
        EXPECT_FALSE(decoded(damaged, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// Damage anywhere in the packed body is caught by its checksum, and a cut anywhere is refused.
TEST(PhotoRecipeTest, EveryFlippedByteAndEveryCutIsRefused) {
    const std::vector<uint8_t> bytes = sample().encode();
    // Starts after the header, which the frame's checksum does not cover; damage there has its own
    // cases above.
    for (size_t at = 16; at < bytes.size(); ++at) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x20;
        EXPECT_FALSE(decoded(damaged)) << "flipped byte " << at;
    }
    // Runs from nothing at all up to one byte short, so cuts inside the header are tried as well.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(decoded(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)))
            << "cut at " << length;
}

TEST(PhotoRecipeTest, RefusesValuesTheGameNeverWrites) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(PhotoRecipe&)> edit;
        const char* reason;
    };
    // encode() writes these values as they are, so the refusal comes from decode() alone and the
    // checksum is right each time. The last path begins inside UI and then climbs out of it, which
    // a look at its start would not notice.
    const Case cases[] = {
        {"no frame", [](PhotoRecipe& r) { r.frameWidth = 0; }, "a frame size no screen has"},
        {"huge frame", [](PhotoRecipe& r) { r.frameHeight = 1 << 20; }, "a frame size no screen has"},
        {"pen 5", [](PhotoRecipe& r) { r.actions[3].pen.type = PenType(5); }, "an unknown pen"},
        {"no pen", [](PhotoRecipe& r) { r.actions[3].pen.type = PenTypeNone; }, "an unknown pen"},
        {"backdrop 5", [](PhotoRecipe& r) { r.actions[1].backdrop = 5; }, "a backdrop that does not exist"},
        {"backdrop 0", [](PhotoRecipe& r) { r.actions[1].previousBackdrop = 0; }, "a backdrop that does not"},
        {"NaN point", [nan](PhotoRecipe& r) { r.actions[2].points[0].y = nan; }, "not finite"},
        {"infinite size", [](PhotoRecipe& r) { r.actions[2].pen.brushScale = INFINITY; }, "not finite"},
        {"negative stamp", [](PhotoRecipe& r) { r.actions[0].stampScales[1] = -1; },
         "a brush size out of range"},
        {"no points", [](PhotoRecipe& r) { r.actions[3].points.clear(); }, "a stroke without points"},
        {"absolute brush", [](PhotoRecipe& r) { r.actions[0].pen.brushPath = "/etc/passwd"; }, "outside the"},
        {"brush above", [](PhotoRecipe& r) { r.actions[0].pen.secondPath = "UI/../../x.png"; },
         "outside the"},
    };
    std::string why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoRecipe recipe = sample();
        c.edit(recipe);
        EXPECT_FALSE(decoded(recipe.encode(), &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// What the game cannot make is refused before it is allocated: tiny recipes of millions of actions or points.
TEST(PhotoRecipeTest, RefusesMoreThanTheGameMakesAndTheWriterWouldNotWriteIt) {
    // Each move runs between x = -500000 and 500000 and so crosses the whole 720 pixel width,
    // while y stays between 10 and 1009, inside the frame.
    const auto zigzag = [](size_t points) {
        std::vector<engine::Vec2> path;
        for (size_t i = 0; i < points; ++i) path.emplace_back(i % 2 ? 500000.0f : -500000.0f, 10.0f + float(i % 1000));
        return stroke(PenTypePlain, path);
    };
    struct Case {
        const char* name;
        std::function<void(PhotoRecipe&)> edit;
        const char* reason;
    };
    const Case cases[] = {
        {"backdrop changes past the limit",
         [](PhotoRecipe& r) {
             // One action past the limit, so this also fails if the limit is compared wrongly by
             // one.
             r.actions.assign(PhotoRecipe::kMaxActions + 1, DoodleAction::backdropChange(1, 2));
         },
         "more actions than the game makes"},
        {"one stroke past its points",
         [](PhotoRecipe& r) {
             r.actions = {stroke(PenTypePlain, std::vector<engine::Vec2>(PhotoRecipe::kMaxStrokePoints + 1))};
         },
         "a stroke longer than the game makes"},
        {"strokes past the points of a recipe",
         [](PhotoRecipe& r) {
             // Each stroke is exactly as long as allowed, and rounding the division down and
             // adding one stroke takes the total past kMaxPoints.
             r.actions.assign(PhotoRecipe::kMaxPoints / PhotoRecipe::kMaxStrokePoints + 1,
                              stroke(PenTypePlain, std::vector<engine::Vec2>(PhotoRecipe::kMaxStrokePoints)));
         },
         "more points than the game makes"},
        {"magic stamps past the moves",
         [](PhotoRecipe& r) { r.actions[0].stampScales.assign(3, 0.5f); }, "more magic stamps than moves"},
        {"zigzags past what the frame can show",
         [&](PhotoRecipe& r) {
             const double diagonal = std::hypot(720.0, 1280.0);
             // A crossing counts for about 720 pixels, and the diagonal is about 1469, so each
             // diagonal allowed takes a little over two crossings. Of the 2 added, one makes up
             // for the fraction cut off and one for a path having one move fewer than points.
             r.actions = {zigzag(size_t(PhotoRecipe::kMaxTravelDiagonals * diagonal / 720) + 2)};
         },
         "more drawing than the game makes"},
    };
    std::string why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoRecipe recipe = sample();
        c.edit(recipe);
        // excess() and decode() must name the same limit; if they drifted apart, a recipe could be
        // written that cannot be read back.
        EXPECT_NE(recipe.excess().find(c.reason), std::string::npos) << recipe.excess();
        EXPECT_FALSE(decoded(recipe.encode(), &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // A thousand points zigzagging far off the frame cross it a thousand times: that much is drawn again.
    PhotoRecipe crossing = sample();
    crossing.actions = {zigzag(1000)};
    // An empty text means that the recipe is within the limits, and decode() has to agree.
    EXPECT_EQ(crossing.excess(), "");
    EXPECT_TRUE(decoded(crossing.encode()));
}

TEST(PhotoRecipeTest, RefusesBodiesWithCountsBeyondTheirBytesOrBytesLeftOver) {
    const PhotoRecipe recipe = sample();
    std::string why;
    // The action count sits after the frame (8), the photo (16) and the look text (4 + its length).
    const size_t countAt = 24 + 4 + recipe.look.size();
    // The look has 40 characters, so the count starts at byte 68. Setting its top byte turns 4
    // actions into 1073741828, more than the remaining bytes could hold, which is refused from the
    // count itself.
    EXPECT_FALSE(decoded(withBody(recipe, [&](auto& body) { body[countAt + 3] = 0x40; }), &why));
    EXPECT_NE(why.find("beyond the end"), std::string::npos) << why;
    // Five actions are believable for the bytes that remain, so this fault appears only when the
    // parser runs out of data at the fifth.
    EXPECT_FALSE(decoded(withBody(recipe, [&](auto& body) { body[countAt] += 1; }), &why));
    EXPECT_NE(why.find("ends early"), std::string::npos) << why;
    EXPECT_FALSE(decoded(withBody(recipe, [](auto& body) { body.push_back(0); }), &why));
    EXPECT_NE(why.find("bytes after the last action"), std::string::npos) << why;
    // The byte after the four of the count is the kind of the first action.
    EXPECT_FALSE(decoded(withBody(recipe, [&](auto& body) { body[countAt + 4] = 9; }), &why));
    EXPECT_NE(why.find("an unknown kind of action"), std::string::npos) << why;
    // Untouched, the repacked body is read as before: the faults above come from the edits.
    EXPECT_TRUE(decoded(withBody(recipe, [](auto&) {})));
}

} // namespace
