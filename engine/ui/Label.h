// TrueType text drawn as a sprite. The text is rendered once into a white coverage texture (tinted by the
// node's colour when drawn) and again only when the text, font, size, box or alignment change. Within a box
// width lines wrap at spaces and between any two CJK characters; a word longer than the box is split.
// A text too big for its box is drawn smaller, down to kMinimumFontSize: a boxed label (width and height)
// shrinks until its lines fit the box, a label with only a width until no word has to be split. Glyphs the
// font lacks come from the fallback fonts, in order; a regular fallback font beside a bold font is
// emboldened to its weight. The texture is at most 4096 pixels a side; a
// longer text is cut at the edge, with one log line.
#pragma once

#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace engine {

class FontFace;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Sprite {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
    // A zero box width means no wrapping; a zero box height means as tall as the text. Lines are centred
    // unless told otherwise.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& box, TextHAlignment hAlignment = TextHAlignment::Center,
                         TextVAlignment vAlignment = TextVAlignment::Top);
    bool init() override;
    using Sprite::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

    // The smallest size a text is shrunk to: still readable for a child's parent.
    static constexpr float kMinimumFontSize = 18;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // The size the text is drawn at: the font size, or less where it had to shrink to fit its box.
    float getRenderedFontSize() const { return _renderedSize; }
    // Where the text's lines lie in the label's own space (the box, or the text's own size), measured by
    // the layout: the widest line across, every line's height up.
    Rect getTextRect() const { return _textRect; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return _box; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Font files consulted, in order, for glyphs the label's own font lacks.
    static void setFallbackFonts(std::vector<std::string> fontFiles);
    static const std::vector<std::string>& getFallbackFonts();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void updateTexture();
    // Whether lines laid out at `size` fit the box (see the class comment).
    bool fits(float size, const FontFace* primary, const FontFace* metrics) const;
    void showNothing();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 12;
    float _renderedSize = 12;
    Rect _textRect;
    Size _box;
    TextHAlignment _hAlignment = TextHAlignment::Center;
    TextVAlignment _vAlignment = TextVAlignment::Top;
};

} // namespace engine
