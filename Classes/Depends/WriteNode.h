// The doodle canvas: finished strokes in a base canvas, the stroke in progress in a main and a second canvas
// above it, each stamped with a brush sprite along the finger's path. Sits at the origin of an unscaled
// parent, so its coordinates and the scene's coincide.
#pragma once

#include "Classes/Depends/CanvasRows.h"
#include "Classes/Depends/DoodleAction.h"
#include "Classes/Depends/PenSettings.h"
#include "Classes/Depends/PenType.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class RenderTexture;
class Sprite;
} // namespace engine

class WriteNode : public engine::Node {
public:
    // Canvases of trunc(width) × trunc(height) pixels; nullptr when they cannot be made.
    static WriteNode* create(const engine::Size& size);
    virtual bool initWithSize(const engine::Size& size);

    // Empty paths choose the type's default brushes; a type outside 1..7 (or 5) leaves no brush. A stroke in
    // progress goes on with the new brushes, but its record keeps the pen it began with: finish it first
    // where the record must be exact.
    void setPenType(PenType type, const std::string& brushPath, const std::string& secondPath);
    PenType getPenType() const { return _penType; }
    // The pen type, its brush paths and the colour, opacity and scale fields, as one value.
    PenSettings getPenSettings() const;
    void setPenSettings(const PenSettings& pen);

    // Points in the parent's coordinates. A touch that begins during a stroke finishes that stroke first.
    void touchBegan(const engine::Vec2& point);
    void touchMoved(const engine::Vec2& current, const engine::Vec2& previous);
    void touchEnded(const engine::Vec2& point);
    bool isStrokeActive() const { return _strokeActive; }
    // Ends a stroke in progress as a lifted finger does; nothing without one.
    void finishStroke();

    // Hears every finished stroke as the record of what was drawn, once it is in the base canvas, with the
    // rows of the base canvas it may have changed as they were before (with those of any other drawing into
    // the base canvas since the last stroke).
    using StrokeListener = std::function<void(DoodleAction&& stroke, const CanvasRows& before)>;
    void setStrokeListener(StrokeListener listener) { _strokeListener = std::move(listener); }
    // Draws a recorded stroke again exactly as it was drawn (the listener hears it too), then takes up the
    // current pen again.
    void replay(const DoodleAction& stroke);

    // Points from `from` towards `to` (never reaching it), `step` apart along the segment; a step below 1
    // counts as 1 so that the walk always ends.
    static std::vector<engine::Vec2> interpolate(const engine::Vec2& from, const engine::Vec2& to,
                                                 float step);
    // The points of interpolate(from, to, step) that fall within the rectangle (and a step either side of
    // it), each exactly as the whole walk gives it: a segment far off the canvas costs what it crosses.
    static std::vector<engine::Vec2> interpolate(const engine::Vec2& from, const engine::Vec2& to, float step,
                                                 const engine::Rect& within);
    using engine::Node::draw;

    // Applied to the brushes when the next stroke begins.
    void setMainColor(const engine::Color3B& color) { _mainColor = color; }
    void setMainOpacity(uint8_t opacity) { _mainOpacity = opacity; }
    void setSecondColor(const engine::Color3B& color) { _secondColor = color; }
    void setSecondOpacity(uint8_t opacity) { _secondOpacity = opacity; }
    void setBrushScale(float scale) { _brushScale = scale; }
    const engine::Color3B& getMainColor() const { return _mainColor; }
    uint8_t getMainOpacity() const { return _mainOpacity; }
    const engine::Color3B& getSecondColor() const { return _secondColor; }
    uint8_t getSecondOpacity() const { return _secondOpacity; }
    float getBrushScale() const { return _brushScale; }

    engine::Sprite* getMainBrush() const { return _mainBrush.get(); }
    engine::Sprite* getSecondBrush() const { return _secondBrush.get(); }
    engine::Sprite* getEraserBrush() const { return _eraserBrush.get(); }
    engine::RenderTexture* getBaseCanvas() const { return _baseCanvas; }
    engine::RenderTexture* getSecondCanvas() const { return _secondCanvas; }
    engine::RenderTexture* getMainCanvas() const { return _mainCanvas; }

private:
    static constexpr float kMagicSpacing = 50;
    // Far beyond any screen; longer (or not finite) segments come from bad input and draw nothing.
    static constexpr float kLongestSegment = 1 << 20;

    static std::vector<engine::Vec2> walk(const engine::Vec2& from, const engine::Vec2& to, float step,
                                          const engine::Rect* within);
    // The canvas and as far around it as a stamp of the largest brush reaches into it.
    engine::Rect reach() const;
    bool addCanvas();
    engine::RenderTexture* makeCanvas(int zOrder);
    static engine::Sprite* makeBrush(const std::string& path, const char* defaultName);
    void applyBrushStyle(engine::Sprite* brush, const engine::Color3B& color, uint8_t opacity) const;
    void moveMagicPen(const engine::Vec2& current);
    float magicStampScale();
    float stampStep() const;
    // Stamps evenly spaced along a line, as interpolate() gives them: one swept shape where the canvas can
    // draw the brush so, else stamp by stamp.
    void drawLine(engine::Sprite* brush, engine::RenderTexture* canvas,
                  const std::vector<engine::Vec2>& points);
    void mergeStroke();
    void givePendingMemoryBack();
    // The base canvas is drawn on by the eraser only, the other canvases by any brush.
    void draw(engine::Sprite* brush, engine::RenderTexture* canvas, const engine::Vec2& point);
    // All stamps inside one begin/end of the canvas.
    void draw(engine::Sprite* brush, engine::RenderTexture* canvas, const std::vector<engine::Vec2>& points);
    // Before the base canvas changes: keeps its rows that `box` (with a row of margin) spans.
    void keepBaseRows(const engine::PixelRect& box);
    // Before `canvas` is drawn on: where it is the base canvas, only what it shows so far can change, since
    // the eraser cuts nothing from transparent pixels.
    void keepBaseRowsBeforeDrawing(const engine::RenderTexture* canvas);

    PenType _penType = PenTypeNone;
    engine::RefPtr<engine::Sprite> _mainBrush;
    engine::RefPtr<engine::Sprite> _secondBrush;
    engine::RefPtr<engine::Sprite> _eraserBrush;
    // Children of this node.
    engine::RenderTexture* _mainCanvas = nullptr;
    engine::RenderTexture* _secondCanvas = nullptr;
    engine::RenderTexture* _baseCanvas = nullptr;
    bool _strokeActive = false;
    engine::Color3B _mainColor{0, 0, 255};
    uint8_t _mainOpacity = 255;
    engine::Color3B _secondColor{0, 0, 255};
    uint8_t _secondOpacity = 5;
    engine::Size _size;
    engine::Vec2 _lastMagicPoint;
    float _brushScale = 1.0f;

    std::string _brushPath;
    std::string _secondPath;
    // The stroke in progress, as it is being drawn.
    DoodleAction _stroke;
    // Rows of the base canvas as they were before the stroke changed them; emptied once it is heard.
    CanvasRows _baseBefore;
    StrokeListener _strokeListener;
    // While a recorded stroke is drawn again: its magic stamp sizes, and the next one to use.
    const std::vector<float>* _replayScales = nullptr;
    size_t _replayScale = 0;
};
