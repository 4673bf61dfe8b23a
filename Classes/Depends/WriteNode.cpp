// The doodle canvas. Canvases are plain render textures sampled nearest; the pending stroke is merged into
// the base canvas once, when the finger lifts, so the eraser only ever cuts finished strokes.
#include "Classes/Depends/WriteNode.h"

#include "Classes/Depends/SegmentClip.h"

#include "Classes/utils/Util.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Default brush pictures of a pen type, relative to the UI root; nullptr where the type has no such brush.
struct DefaultBrushes {
    const char* main = nullptr;
    const char* second = nullptr;
    const char* eraser = nullptr;
};

DefaultBrushes defaultBrushes(PenType type) {
    switch (type) {
    case PenTypePlain:
        return {"pen/pen_brush_1.png", nullptr, nullptr};
    case PenTypeHighlighter:
        return {"pen/pen_brush_1.png", "pen/pen_brush_3.png", nullptr};
    case PenTypeBicolor:
        return {"pen/pen_brush_1.png", "pen/pen_brush_4.png", nullptr};
    case PenTypeChalk:
        return {"pen/pen_brush_2.png", nullptr, nullptr};
    case PenTypeMagic:
        return {"pen/magic_pen_1.png", nullptr, nullptr};
    case PenTypeEraser:
        return {nullptr, nullptr, "pen/earser_brush.png"};
    default:
        return {};
    }
}

// At scale 1 a stamp whose corner sits on a whole pixel is a plain copy for the compositor, several times
// cheaper than a resampled one. Moved by at most half a pixel, it covers the same pixels as before and shows
// the brush's own texels instead of a blend of neighbours.
engine::Vec2 onPixelGrid(const engine::Sprite* brush, const engine::Vec2& point) {
    if (brush->getScaleX() != 1 || brush->getScaleY() != 1) return point;
    const engine::Vec2 half = brush->getAnchorPointInPoints();
    return engine::Vec2(std::round(point.x - half.x) + half.x, std::round(point.y - half.y) + half.y);
}

// lrand48() / 2^31: uniform in [0, 1).
float unitRandom() {
    return static_cast<float>(engine::Random::lrand48()) * 4.656613e-10f;
}

} // namespace

WriteNode* WriteNode::create(const engine::Size& size) {
    auto node = engine::adopt(new WriteNode());
    if (!node->initWithSize(size)) {
        return nullptr;
    }
    return engine::autoreleased(node);
}

bool WriteNode::initWithSize(const engine::Size& size) {
    if (!Node::init()) return false;
    _size = size;
    if (!addCanvas()) return false;
    // In the background the empty pending canvases give their pages back to the system; between strokes
    // they keep them (see mergeStroke).
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref*) { givePendingMemoryBack(); }, "event_come_to_background");
    return true;
}

void WriteNode::givePendingMemoryBack() {
    if (_strokeActive) return;
    _mainCanvas->clearGivingBackMemory();
    _secondCanvas->clearGivingBackMemory();
}

bool WriteNode::addCanvas() {
    _baseCanvas = makeCanvas(-10);
    _secondCanvas = makeCanvas(-9);
    _mainCanvas = makeCanvas(-8);
    if (!_baseCanvas || !_secondCanvas || !_mainCanvas) {
        engine::log("WriteNode: no canvas of %d x %d", int(_size.width), int(_size.height));
        return false;
    }
    _baseCanvas->clear(0, 0, 0, 0);
    _mainCanvas->clear(0, 0, 0, 0);
    return true;
}

engine::RenderTexture* WriteNode::makeCanvas(int zOrder) {
    const int width = static_cast<int>(_size.width);
    const int height = static_cast<int>(_size.height);
    if (width <= 0 || height <= 0) return nullptr;
    engine::RenderTexture* canvas = engine::RenderTexture::create(width, height);
    if (!canvas) return nullptr;
    addChild(canvas, zOrder);
    canvas->setPosition(_size.width * 0.5f, _size.height * 0.5f);
    // The canvases are redrawn by the player, not restored: no copies around a pause.
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    center.removeObserver(canvas, "event_come_to_background");
    center.removeObserver(canvas, "event_come_to_foreground");
    canvas->getTexture()->setTexParameters(
        {engine::GL_NEAREST, engine::GL_NEAREST, engine::GL_CLAMP_TO_EDGE, engine::GL_CLAMP_TO_EDGE});
    return canvas;
}

engine::Sprite* WriteNode::makeBrush(const std::string& path, const char* defaultName) {
    if (!defaultName) return nullptr;
    const std::string resolved = path.empty() ? Util::getUIFilePath(defaultName) : path;
    engine::Sprite* brush = engine::Sprite::create(resolved);
    if (!brush) engine::log("WriteNode: no brush from %s, that brush draws nothing", resolved.c_str());
    return brush;
}

void WriteNode::setPenType(PenType type, const std::string& brushPath, const std::string& secondPath) {
    _penType = type;
    _brushPath = brushPath;
    _secondPath = secondPath;
    const DefaultBrushes defaults = defaultBrushes(type);
    _mainBrush = makeBrush(brushPath, defaults.main);
    _secondBrush = makeBrush(secondPath, defaults.second);
    _eraserBrush = makeBrush(brushPath, defaults.eraser);
    if (_eraserBrush) _eraserBrush->setBlendFunc(engine::BlendFunc::ERASE);
}

PenSettings WriteNode::getPenSettings() const {
    return {_penType,     _brushPath,   _secondPath,    _mainColor,
            _mainOpacity, _secondColor, _secondOpacity, _brushScale};
}

void WriteNode::setPenSettings(const PenSettings& pen) {
    setPenType(pen.type, pen.brushPath, pen.secondPath);
    _mainColor = pen.mainColor;
    _mainOpacity = pen.mainOpacity;
    _secondColor = pen.secondColor;
    _secondOpacity = pen.secondOpacity;
    _brushScale = pen.brushScale;
}

void WriteNode::applyBrushStyle(engine::Sprite* brush, const engine::Color3B& color, uint8_t opacity) const {
    brush->setScale(_brushScale);
    brush->setColor(color);
    brush->setOpacity(opacity);
}

void WriteNode::touchBegan(const engine::Vec2& point) {
    finishStroke();
    _strokeActive = true;
    _stroke = DoodleAction();
    _stroke.pen = getPenSettings();
    _stroke.points.push_back(point);
    const engine::Vec2 q = convertToNodeSpace(point);
    if (_penType == PenTypeNone) return;
    if (_penType == PenTypeMagic) {
        _lastMagicPoint = q;
        draw(_mainBrush.get(), _mainCanvas, q);
        return;
    }
    if (_secondBrush) {
        applyBrushStyle(_secondBrush.get(), _secondColor, _secondOpacity);
        draw(_secondBrush.get(), _secondCanvas, q);
    }
    if (_mainBrush) {
        applyBrushStyle(_mainBrush.get(), _mainColor, _mainOpacity);
        draw(_mainBrush.get(), _mainCanvas, q);
    }
    draw(_eraserBrush.get(), _baseCanvas, q);
}

void WriteNode::touchMoved(const engine::Vec2& current, const engine::Vec2& previous) {
    if (!_strokeActive) return;
    _stroke.points.push_back(current);
    if (_penType == PenTypeNone) return;
    const engine::Vec2 c = convertToNodeSpace(current);
    if (_penType == PenTypeMagic) {
        moveMagicPen(c);
        return;
    }
    const engine::Vec2 p = convertToNodeSpace(previous);
    if (c.distance(p) <= 1) return;
    // Only what reaches the canvas: a segment far off it costs nothing more than one across it.
    const std::vector<engine::Vec2> points = interpolate(c, p, stampStep(), reach());
    drawLine(_secondBrush.get(), _secondCanvas, points);
    drawLine(_mainBrush.get(), _mainCanvas, points);
    drawLine(_eraserBrush.get(), _baseCanvas, points);
}

// Magic stamps are spaced from the last stamp, not along the path, each at a random size in [0.5, 1.0).
void WriteNode::moveMagicPen(const engine::Vec2& current) {
    if (!_mainBrush || current.distance(_lastMagicPoint) < kMagicSpacing) return;
    _lastMagicPoint = current;
    _mainBrush->setScale(magicStampScale());
    draw(_mainBrush.get(), _mainCanvas, current);
    _mainBrush->setScale(1.0f);
}

// Drawn live, a random size, recorded; drawn again, the recorded one.
float WriteNode::magicStampScale() {
    float scale = 0;
    if (_replayScales && _replayScale < _replayScales->size())
        scale = (*_replayScales)[_replayScale++];
    else
        scale = 0.5f + 0.5f * unitRandom();
    _stroke.stampScales.push_back(scale);
    return scale;
}

// Chalk spaces its stamps with the brush size; below scale 0.1 that is 0, which interpolate() raises to 1.
float WriteNode::stampStep() const {
    if (_penType != PenTypeChalk || !_mainBrush) return 1;
    return std::trunc(_mainBrush->getScale() * 10);
}

void WriteNode::touchEnded(const engine::Vec2&) {
    finishStroke();
}

void WriteNode::finishStroke() {
    if (!_strokeActive) return;
    _strokeActive = false;
    mergeStroke();
    DoodleAction stroke = std::move(_stroke);
    _stroke = DoodleAction();
    if (_strokeListener) _strokeListener(std::move(stroke), _baseBefore);
    _baseBefore.clear();
}

void WriteNode::replay(const DoodleAction& stroke) {
    if (stroke.kind != DoodleAction::Kind::Stroke || stroke.points.empty()) return;
    finishStroke();
    const PenSettings current = getPenSettings();
    const engine::Vec2 lastMagicPoint = _lastMagicPoint;
    setPenSettings(stroke.pen);
    _replayScales = &stroke.stampScales;
    _replayScale = 0;
    touchBegan(stroke.points.front());
    for (size_t i = 1; i < stroke.points.size(); ++i) touchMoved(stroke.points[i], stroke.points[i - 1]);
    finishStroke();
    _replayScales = nullptr;
    setPenSettings(current);
    _lastMagicPoint = lastMagicPoint;
}

void WriteNode::mergeStroke() {
    // The pending canvases are composed where they were drawn (whole pixels, sampled nearest), so the base
    // changes only under what they hold.
    for (const engine::RenderTexture* pending : {_secondCanvas, _mainCanvas})
        if (pending->getRenderer()) keepBaseRows(pending->getRenderer()->getDrawnBounds());
    _baseCanvas->begin();
    _secondCanvas->Node::visit();
    _mainCanvas->Node::visit();
    _baseCanvas->end();
    // The pending canvases keep their pages for the next stroke: given back, the next stroke's first move
    // would fault every row it reaches in again.
    _mainCanvas->clear(0, 0, 0, 0);
    _secondCanvas->clear(0, 0, 0, 0);
}

std::vector<engine::Vec2> WriteNode::interpolate(const engine::Vec2& from, const engine::Vec2& to,
                                                 float step) {
    return walk(from, to, step, nullptr);
}

std::vector<engine::Vec2> WriteNode::interpolate(const engine::Vec2& from, const engine::Vec2& to, float step,
                                                 const engine::Rect& within) {
    return walk(from, to, step, &within);
}

std::vector<engine::Vec2> WriteNode::walk(const engine::Vec2& from, const engine::Vec2& to, float step,
                                          const engine::Rect* within) {
    std::vector<engine::Vec2> points;
    const float d = from.distance(to);
    if (!(d < kLongestSegment)) {
        engine::log("WriteNode: a segment of %f points is not interpolated", d);
        return points;
    }
    const int n = static_cast<int>(d);
    // The walk has always advanced by the whole part of the step: i := trunc(i + step) for whole i.
    const int stride = static_cast<int>(std::min(std::max(static_cast<double>(step), 1.0), d + 1.0));
    int first = 0, last = n - 1;
    if (within) {
        const std::optional<SegmentSpan> span = clipSegment(from, to, *within);
        if (!span) return points;
        // Whole strides, one more either side, so the points near the edges are those of the whole walk.
        first = std::max(0, (static_cast<int>(std::floor(span->first * d)) / stride - 1) * stride);
        last = std::min(last, static_cast<int>(std::ceil(span->last * d)) + stride);
    }
    if (last < first) return points;
    points.reserve(static_cast<size_t>((last - first) / stride) + 1);
    const engine::Vec2 delta = to - from;
    for (int i = first; i <= last; i += stride) points.push_back(from + delta * (static_cast<float>(i) / d));
    return points;
}

engine::Rect WriteNode::reach() const {
    float radius = 1;
    for (const engine::Sprite* brush : {_mainBrush.get(), _secondBrush.get(), _eraserBrush.get()}) {
        if (!brush) continue;
        const engine::Size size = brush->getContentSize();
        const float scale = std::max(std::abs(brush->getScaleX()), std::abs(brush->getScaleY()));
        radius = std::max(radius, 0.5f * std::hypot(size.width, size.height) * scale + 1);
    }
    return engine::Rect(-radius, -radius, _size.width + 2 * radius, _size.height + 2 * radius);
}

void WriteNode::keepBaseRows(const engine::PixelRect& box) {
    if (box.isEmpty()) return;
    const engine::Texture2D& base = *_baseCanvas->getTexture();
    _baseBefore.keep(reinterpret_cast<const uint32_t*>(base.getPixels()), base.getPixelsWide(),
                     base.getPixelsHigh(), box.y - 1, box.y + box.height + 1);
}

void WriteNode::keepBaseRowsBeforeDrawing(const engine::RenderTexture* canvas) {
    if (canvas == _baseCanvas && canvas->getRenderer()) keepBaseRows(canvas->getRenderer()->getDrawnBounds());
}

void WriteNode::draw(engine::Sprite* brush, engine::RenderTexture* canvas, const engine::Vec2& point) {
    if (!brush || !canvas) return;
    keepBaseRowsBeforeDrawing(canvas);
    canvas->begin();
    brush->setPosition(onPixelGrid(brush, point));
    brush->visit();
    canvas->end();
}

// A swept shape costs about one look-up per pixel it covers where stamps cost one blend per texel each.
void WriteNode::drawLine(engine::Sprite* brush, engine::RenderTexture* canvas,
                         const std::vector<engine::Vec2>& points) {
    if (!brush || !canvas || points.empty()) return;
    keepBaseRowsBeforeDrawing(canvas);
    if (points.size() >= 2 && canvas->getRenderer() &&
        brush->drawStampRun(*canvas->getRenderer(), points.front(), points.back(), int(points.size())))
        return;
    draw(brush, canvas, points);
}

void WriteNode::draw(engine::Sprite* brush, engine::RenderTexture* canvas,
                     const std::vector<engine::Vec2>& points) {
    if (!brush || !canvas) return;
    keepBaseRowsBeforeDrawing(canvas);
    canvas->begin();
    for (const engine::Vec2& point : points) {
        brush->setPosition(onPixelGrid(brush, point));
        brush->visit();
    }
    canvas->end();
}
