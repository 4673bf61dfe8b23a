/*
 * Turns a string into the white texture a label draws. Text flows one way: the bytes are decoded
 * to codepoints, each codepoint gets a font and an advance, the glyphs are grouped into lines, and
 * the coverage of each glyph is merged into one alpha buffer that becomes the texture. A setter
 * stores its value and rebuilds at once, unless the value is unchanged. Layout is done in design
 * units, and positions are multiplied by the pixel density only when glyphs are placed in the
 * buffer. The list of fallback fonts is shared by the labels and read at each rebuild.
 */
#include "engine/ui/Label.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/FontFace.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

// As large as a picture may be: one long line of text would otherwise ask for gigabytes of texture.
constexpr float kMaxSide = 4096;

// Built on the first call and handed out by reference, because setFallbackFonts() replaces its
// contents in place.
std::vector<std::string>& fallbackFonts() {
    static std::vector<std::string> fonts{"fonts/DroidSansFallback.ttf"};
    return fonts;
}

// A malformed sequence costs one replacement character and one byte, so decoding resumes at the
// very next byte and a good character after a broken one survives. For example C3 A9 has one extra
// byte: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        // Also catches a sequence cut off by the end of the text: with two bytes left and two
        // extra bytes needed, 2 <= 2 rejects it. The loop below relies on this to stay inside the
        // string.
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for one extra byte, 0x0F for two,
        // 0x07 for three.
        uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(valid ? cp : kReplacement);
        i += valid ? extra + 1 : 1;
    }
    return out;
}

// A newline is not a space here, since breakLines() handles it by itself. A no-break space is not
// one either, so it holds its neighbours together as one word.
bool isSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

// Scripts written without spaces, where a line may break between any two characters.
bool isCJK(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// One laid-out character, in design units. The rendered bitmap is not kept here but fetched from
// the face when the text is drawn.
struct Glyph {
    uint32_t cp;
    const FontFace* face; // nullptr: no font has it; drawn as nothing
    float advance;
    bool emboldened; // a regular fallback standing in for a bold font
};

// The range is half open, so an empty line has begin == end and width 0. Spaces between words, and
// those that open a paragraph, are counted in the width.
struct Line {
    size_t begin, end; // glyph indices; trailing spaces excluded
    float width;
};

// When no font has the character the label's own font is returned all the same, so its
// missing-glyph shape is drawn; without such a font the result is null and nothing is drawn.
const FontFace* faceFor(uint32_t cp, const FontFace* primary) {
    if (primary && primary->hasGlyph(cp)) return primary;
    for (const std::string& file : fallbackFonts()) {
        const FontFace* face = FontFace::get(file);
        if (face && face->hasGlyph(cp)) return face;
    }
    // Each missing character is logged once per run, not at every rebuild or at every size tried.
    static std::set<uint32_t> reported;
    if (reported.insert(cp).second) log("Label: no font has a glyph for U+%04X", static_cast<unsigned>(cp));
    return primary;
}

// Line ranges index the result of this function, not the decoded text: a dropped carriage return
// makes the two differ in length.
std::vector<Glyph> shape(const std::vector<uint32_t>& text, const FontFace* primary, float size) {
    const bool primaryBold = primary && primary->isBold();
    std::vector<Glyph> glyphs;
    glyphs.reserve(text.size());
    for (uint32_t cp : text) {
        if (cp == '\n') {
            // The newline stays in the list, without a face or an advance, because breakLines()
            // needs to see it.
            glyphs.push_back({cp, nullptr, 0, false});
            continue;
        }
        // Texts stored with "\r\n" line ends break at the '\n'; the carriage return draws nothing.
        if (cp == '\r') continue;
        const FontFace* face = faceFor(cp, primary);
        const bool emboldened = face && face != primary && primaryBold && !face->isBold();
        glyphs.push_back({cp, face, face ? face->advance(cp, size, emboldened) : 0, emboldened});
    }
    return glyphs;
}

// Greedy line breaking. A segment is a newline, a run of spaces, one CJK character or a word. `split` is set
// when a word longer than the width had to be broken.
std::vector<Line> breakLines(const std::vector<Glyph>& glyphs, float maxWidth, bool* split = nullptr) {
    std::vector<Line> lines;
    Line cur{0, 0, 0};
    // Width of the spaces seen since the last word. It is added only once another word joins the
    // line, so spaces at a line's end count for nothing. With a width of 100, words of 60 and 50
    // and a space of 5 need 115: the second word starts a new line and the space is dropped.
    float pendingSpace = 0;
    const bool wraps = maxWidth > 0;
    // Closes the current line even if it is empty, which is how two newlines in a row leave a
    // blank line.
    auto startLine = [&](size_t at) {
        lines.push_back(cur);
        cur = {at, at, 0};
        pendingSpace = 0;
    };
    // Adds a single glyph of a word being split. An empty line takes the glyph however wide it is,
    // so a box narrower than one character still gets one character a line.
    auto append = [&](size_t index) {
        if (wraps && cur.end > cur.begin && cur.width + pendingSpace + glyphs[index].advance > maxWidth)
            startLine(index);
        cur.width += pendingSpace + glyphs[index].advance;
        pendingSpace = 0;
        cur.end = index + 1;
    };
    size_t i = 0;
    const size_t n = glyphs.size();
    while (i < n) {
        const uint32_t cp = glyphs[i].cp;
        if (cp == '\n') {
            startLine(i + 1);
            ++i;
            continue;
        }
        if (isSpace(cp)) {
            pendingSpace += glyphs[i].advance;
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (!isCJK(cp))
            while (j < n && !isSpace(glyphs[j].cp) && !isCJK(glyphs[j].cp) && glyphs[j].cp != '\n') ++j;
        float wordWidth = 0;
        for (size_t k = i; k < j; ++k) wordWidth += glyphs[k].advance;
        // A word that does not fit moves down whole first, so a word that must be split begins on
        // a fresh line.
        if (wraps && cur.end > cur.begin && cur.width + pendingSpace + wordWidth > maxWidth) startLine(i);
        if (wraps && wordWidth > maxWidth) {
            if (split) *split = true;
            for (size_t k = i; k < j; ++k) append(k);
        } else {
            cur.width += pendingSpace + wordWidth;
            pendingSpace = 0;
            cur.end = j;
        }
        i = j;
    }
    // Runs for empty input too, so there is at least one line, and a text ending in a newline ends
    // with a blank one.
    lines.push_back(cur);
    return lines;
}

// The larger coverage wins, so where the boxes of neighbouring glyphs overlap, the empty part of
// one does not erase the other.
void blit(const FontFace::Glyph& g, int penX, int baseline, std::vector<uint8_t>& alpha, int width,
          int height) {
    const int x0 = penX + g.left, y0 = baseline - g.top;
    // Clips the glyph to the buffer. With x0 = -3 and a glyph 10 wide, columns 3 to 9 are drawn; a
    // glyph wholly outside gives an empty range.
    const int colBegin = std::max(0, -x0), colEnd = std::min(g.width, width - x0);
    const int rowBegin = std::max(0, -y0), rowEnd = std::min(g.height, height - y0);
    for (int row = rowBegin; row < rowEnd; ++row) {
        const uint8_t* src = g.coverage.data() + static_cast<size_t>(row) * g.width;
        uint8_t* dst = alpha.data() + static_cast<size_t>(y0 + row) * width + x0;
        for (int col = colBegin; col < colEnd; ++col) dst[col] = std::max(dst[col], src[col]);
    }
}

// Serves both alignment enums through their integer values, so Left and Top must stay 0 and Center
// 1. Room is negative when the text is larger than its box: -5 centred gives -3, and the text
// sticks out on both sides.
float alignOffset(float room, int alignment) {
    return alignment == 0 ? 0 : alignment == 1 ? std::floor(room / 2) : room;
}

} // namespace

Label* Label::create() {
    return createAutoreleased<Label>();
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    return create(text, fontFile, fontSize, Size());
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleased<Label>(text, fontFile, fontSize, box, hAlignment, vAlignment);
}

bool Label::init() {
    return init("", "", 12, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

// The fields are set directly rather than through the setters, so the texture is built once and
// not once per property.
bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    _text = text;
    _fontFile = fontFile;
    _fontSize = fontSize;
    _box = box;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateTexture();
    return true;
}

// Labels that already exist keep their texture; they pick up the new list at their next rebuild.
void Label::setFallbackFonts(std::vector<std::string> fontFiles) {
    fallbackFonts() = std::move(fontFiles);
}

const std::vector<std::string>& Label::getFallbackFonts() {
    return fallbackFonts();
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateTexture();
}

void Label::setFontName(const std::string& fontFile) {
    if (fontFile == _fontFile) return;
    _fontFile = fontFile;
    updateTexture();
}

void Label::setFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    updateTexture();
}

void Label::setDimensions(const Size& box) {
    if (box == _box) return;
    _box = box;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == _hAlignment) return;
    _hAlignment = a;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == _vAlignment) return;
    _vAlignment = a;
    updateTexture();
}

// The label keeps the size of its box, rounded up as for a drawn text, and having no texture is
// what tells draw() to skip it.
void Label::showNothing() {
    _texture.reset();
    _rect = Rect();
    setContentSize(Size(std::ceil(_box.width), std::ceil(_box.height)));
}

// Without a box width every size fits, even if a height is set. The metrics font must not be null;
// updateTexture() returns before calling this when there is none.
bool Label::fits(float size, const FontFace* primary, const FontFace* metrics) const {
    if (_box.width <= 0) return true;
    bool split = false;
    const std::vector<Line> lines = breakLines(shape(decodeUtf8(_text), primary, size), _box.width, &split);
    if (split) return false;
    return _box.height <= 0 || metrics->lineHeight(size) * float(lines.size()) <= _box.height;
}

void Label::updateTexture() {
    const FontFace* primary = _fontFile.empty() ? nullptr : FontFace::get(_fontFile);
    // Line height and ascender come from the label's own font, or else from the first fallback
    // that loads, so a label whose font is missing can still be laid out.
    const FontFace* metrics = primary;
    for (size_t i = 0; !metrics && i < fallbackFonts().size(); ++i)
        metrics = FontFace::get(fallbackFonts()[i]);
    // Starts from the full size each time, so a label that had shrunk grows back when its text
    // gets shorter.
    _renderedSize = _fontSize;
    _textRect = Rect();
    if (_text.empty() || !metrics || _fontSize <= 0) {
        showNothing();
        return;
    }
    // Whole sizes down, a twentieth at a time: a handful of layouts, no more, and only for a text that
    // does not fit.
    const float smallest = std::min(_fontSize, kMinimumFontSize);
    // A size of 30 goes to 28, 26, 24 and so on. At the smallest size the loop stops without
    // another check, so a text still too big is cut at the box. A font size below the minimum is
    // itself the smallest and is never shrunk.
    while (_renderedSize > smallest && !fits(_renderedSize, primary, metrics))
        _renderedSize = std::max(smallest, std::floor(_renderedSize * 0.95f));
    const float size = _renderedSize;
    const std::vector<Glyph> glyphs = shape(decodeUtf8(_text), primary, size);
    const std::vector<Line> lines = breakLines(glyphs, _box.width);
    const float lineHeight = metrics->lineHeight(size);
    const float ascender = metrics->ascender(size);
    float widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const float wantedWidth = std::ceil(_box.width > 0 ? _box.width : widest);
    const float wantedHeight = std::ceil(_box.height > 0 ? _box.height : textHeight);
    if (wantedWidth > kMaxSide || wantedHeight > kMaxSide)
        log("Label: a text of %zu characters needs %.0f x %.0f pixels; it is cut at %.0f a side",
            glyphs.size(), double(wantedWidth), double(wantedHeight), double(kMaxSide));
    const int width = static_cast<int>(std::min(wantedWidth, kMaxSide));
    const int height = static_cast<int>(std::min(wantedHeight, kMaxSide));
    // Reached without a box when the text is only spaces or newlines, as its widest line is then
    // 0.
    if (width <= 0 || height <= 0) {
        showNothing();
        return;
    }
    // Rasterised at the density of the picture set the screen reads, so text is as sharp as the pictures;
    // the layout stays in design units.
    const int density = TextureCache::pictureSetFor(Director::getInstance()->getContentScale());
    const auto d = static_cast<float>(density);
    const int texelsWide = width * density, texelsHigh = height * density;
    std::vector<uint8_t> alpha(static_cast<size_t>(texelsWide) * texelsHigh, 0);
    const float top = alignOffset(static_cast<float>(height) - textHeight, static_cast<int>(_vAlignment));
    const float widestLeft = alignOffset(static_cast<float>(width) - widest, static_cast<int>(_hAlignment));
    // Offsets above run down from the top, while this rectangle is measured from the bottom: a
    // height of 100, a text of 40 and top alignment give a y of 60.
    _textRect = Rect(widestLeft, static_cast<float>(height) - top - textHeight, widest, textHeight);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float penX = alignOffset(static_cast<float>(width) - line.width, static_cast<int>(_hAlignment));
        const float lineTop = top + lineHeight * static_cast<float>(l);
        // Lines a line's height or more outside the box draw nothing (marks reaching past their line stay
        // within that): a long text in a small box costs only its layout.
        if (lineTop >= static_cast<float>(height) + lineHeight || lineTop + 2 * lineHeight <= 0) continue;
        const int baseline = static_cast<int>(std::lround((lineTop + ascender) * d));
        for (size_t g = line.begin; g < line.end; ++g) {
            const Glyph& glyph = glyphs[g];
            // The glyph reference is used up within this call, before a later glyph() on the same
            // face could invalidate it. Spaces are not rendered but still move the pen.
            if (glyph.face && !isSpace(glyph.cp))
                blit(glyph.face->glyph(glyph.cp, size * d, glyph.emboldened),
                     static_cast<int>(std::lround(penX * d)), baseline, alpha, texelsWide, texelsHigh);
            // The pen adds up unrounded advances and is rounded only when a glyph is placed, so
            // rounding errors do not build up along a line.
            penX += glyph.advance;
        }
    }
    RefPtr<Texture2D> texture = adopt(new Texture2D());
    texture->initWithSize(texelsWide, texelsHigh);
    texture->setContentScale(d);
    // White at the coverage, premultiplied: every byte of a texel is the coverage.
    auto* texels = reinterpret_cast<uint32_t*>(texture->getPixels());
    // A coverage of 0x80 becomes 0x80808080, which reads the same in any byte order.
    for (size_t i = 0; i < alpha.size(); ++i) texels[i] = alpha[i] * 0x01010101u;
    setTexture(texture.get());
    setTextureRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_texture) Sprite::draw(renderer, nodeToWorld);
}

} // namespace engine
