// A round brush stamped one pixel apart along a straight line, drawn as one swept shape. Under source over
// (or destination out) a pixel keeps the product of the transparencies of the stamps that reach it; along a
// line that product is the brush's radial profile summed along the line, so each pixel of the sweep costs a
// table look-up instead of one blend per stamp, and where the sum is opaque a row is a plain fill.
#pragma once

#include "engine/base/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

class BrushSweep {
public:
    enum class Mode { Over, Cut };
    // Premultiplied RGBA8 pixels (byte order R, G, B, A), rows top down, holding the target's pixels from
    // (originX, originY) on, and the part of the target drawing stays inside.
    struct Target {
        uint32_t* pixels = nullptr;
        int stridePixels = 0;
        int originX = 0, originY = 0;
        PixelRect clip;
    };

    // False when the picture is not a white round brush at least kMinSide pixels across at `scale` (a
    // texel off the radial profile by more than a few levels, coloured texels), or the scale is beyond
    // (0, kMaxScale]: such brushes are stamped one at a time. A scaled brush's profile is stretched, as a
    // resampled stamp is.
    bool init(const Texture2D* brush, uint8_t opacity, float scale);
    bool isFor(const Texture2D* brush, uint8_t opacity, float scale) const;
    bool isRound() const { return _round; }
    // The pixels a sweep from `first` to `last` may change, before clipping.
    PixelRect reach(double firstX, double firstY, double lastX, double lastY, int count) const;

    // `count` (at least 2) stamps centred evenly from `first` to `last`, in target pixels (x right, y down,
    // pixel centres at .5); `colour` is the straight colour Over paints. Returns the box it may have changed.
    PixelRect draw(const Target& target, double firstX, double firstY, double lastX, double lastY, int count,
                   Mode mode, const Color3B& colour) const;

    static constexpr int kMinSide = 8;
    static constexpr float kMaxScale = 4;

private:
    // Tables in steps of 1/kSteps pixel.
    static constexpr int kSteps = 4;
    static constexpr int kAcrossSteps = 16;
    struct Line;
    float sumAlong(double d, double along) const;
    float sumAcross(double d) const;
    void buildProfile(const std::vector<float>& sums, const std::vector<int>& counts);
    bool profileMatches(const Texture2D* brush, uint8_t opacity) const;
    double profileAt(double rho) const;
    void buildTables();
    double roundingFactor(double d, double exact) const;
    template <bool kCut>
    void drawRow(const Target& target, const Line& line, const uint32_t* paint, int y,
                 PixelRect& touched) const;

    uint64_t _version = 0;
    uint8_t _opacity = 0;
    float _scale = 1;
    bool _round = false;
    double _radius = 0; // beyond it the brush is transparent; in target pixels once built
    // -ln(transparency) of one stamp at a distance from the brush centre.
    std::vector<float> _profile;
    // _along[i * _columns + k]: the profile integrated along a line at distance i / kSteps from the centre,
    // from -_radius to -_radius + k / kSteps; _across[i] the whole line.
    std::vector<float> _along, _across;
    int _columns = 0;
};

} // namespace engine
