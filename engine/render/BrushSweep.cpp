// The sweep works in the log domain: a stamp whose texel has transparency k (of 255) adds -ln(k / 255) to the
// pixel under it, and the pixel keeps 255 * exp(-sum) of what was under it. For a round brush that amount is
// a function of the distance from the centre (the profile); n stamps one pixel apart along a line add up to
// the profile integrated along the line over n pixels, which two look-ups in a table of running integrals
// give.
#include "engine/render/BrushSweep.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A texel that hides all of what is under it, as an amount: far beyond what rounds to nothing.
constexpr double kOpaque = 16;
// Texels may stray this far from the brush's radial profile (antialiased rims, the profile's binning).
constexpr int kTolerance = 48;

// 255 * exp(-amount), rounded, for amounts in steps of 1/kExpSteps; beyond the table nothing is kept.
constexpr int kExpSteps = 512;
constexpr int kExpSize = 8 * kExpSteps;

const std::array<uint8_t, kExpSize>& keepTable() {
    static const std::array<uint8_t, kExpSize> table = [] {
        std::array<uint8_t, kExpSize> t{};
        for (int i = 0; i < kExpSize; ++i)
            t[size_t(i)] = uint8_t(std::lround(255 * std::exp(-double(i) / kExpSteps)));
        return t;
    }();
    return table;
}

uint8_t keepOf(double amount) {
    if (!(amount > 0)) return 255;
    double index = amount * kExpSteps;
    return index >= kExpSize ? 0 : keepTable()[size_t(index)];
}

double amountOf(int alpha) {
    return alpha >= 255 ? kOpaque : -std::log1p(-alpha / 255.0);
}

// Each byte times k / 255, rounded as the compositor rounds it.
uint32_t scaled(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00ff00ffu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((p >> 8) & 0x00ff00ffu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

uint32_t addSaturated(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00ff00ffu) + (b & 0x00ff00ffu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00010001u))) & 0x00ff00ffu;
    uint32_t ag = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu);
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00010001u))) & 0x00ff00ffu;
    return rb | ag << 8;
}

// The x (pixel index) range where lo < a + b * x < hi, as from > to when there is none.
void solve(double a, double b, double lo, double hi, double& from, double& to) {
    if (!(lo < hi)) {
        from = 1;
        to = 0;
        return;
    }
    if (std::fabs(b) < 1e-12) {
        bool inside = a > lo && a < hi;
        from = inside ? -1e9 : 1;
        to = inside ? 1e9 : 0;
        return;
    }
    double x0 = (lo - a) / b, x1 = (hi - a) / b;
    from = std::min(x0, x1);
    to = std::max(x0, x1);
}

int clampIndex(double v) {
    return int(std::clamp(v, -1e8, 1e8));
}

} // namespace

// One sweep's geometry in target pixels: t runs along the line from the first stamp, d across it.
struct BrushSweep::Line {
    double fx, fy, ux, uy, length, half, invSpacing, coreRadius;
    // What a pixel at distance i / kAcrossSteps from the line keeps, away from its ends.
    const uint8_t* across;
};

bool BrushSweep::isFor(const Texture2D* brush, uint8_t opacity, float scale) const {
    return brush->getVersion() == _version && opacity == _opacity && scale == _scale;
}

bool BrushSweep::init(const Texture2D* brush, uint8_t opacity, float scale) {
    _version = brush->getVersion();
    _opacity = opacity;
    _scale = scale;
    _round = false;
    const int w = brush->getPixelsWide(), h = brush->getPixelsHigh();
    if (!(scale > 0 && scale <= kMaxScale) || std::min(w, h) * scale < kMinSide) return false;
    const uint8_t* px = brush->getPixels();
    const double cx = w / 2.0, cy = h / 2.0;
    const int bins = int(std::ceil(std::hypot(cx, cy) * kSteps)) + 2;
    std::vector<float> sums(size_t(bins), 0);
    std::vector<int> counts(size_t(bins), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (p[0] != p[3] || p[1] != p[3] || p[2] != p[3]) return false;
            int bin = int(std::lround(std::hypot(x + 0.5 - cx, y + 0.5 - cy) * kSteps));
            sums[size_t(bin)] += float((p[3] * opacity + 127) / 255);
            ++counts[size_t(bin)];
        }
    }
    buildProfile(sums, counts);
    if (_radius <= 0 || !profileMatches(brush, opacity)) return false;
    // From here on distances are target pixels: a scaled brush's profile stretches with it.
    _radius *= scale;
    buildTables();
    _round = true;
    return true;
}

// Mean alpha per ring of texels, as amounts; rings no texel centre falls in take their neighbours' mean.
void BrushSweep::buildProfile(const std::vector<float>& sums, const std::vector<int>& counts) {
    const int bins = int(sums.size());
    std::vector<double> alpha(size_t(bins), -1);
    int last = -1;
    for (int i = 0; i < bins; ++i) {
        if (!counts[size_t(i)]) continue;
        alpha[size_t(i)] = sums[size_t(i)] / counts[size_t(i)];
        if (alpha[size_t(i)] > 0) last = i;
    }
    _profile.assign(size_t(bins) + 1, 0);
    _radius = last < 0 ? 0 : double(last + 1) / kSteps;
    int previous = -1;
    for (int i = 0; i <= last; ++i) {
        if (alpha[size_t(i)] < 0) continue;
        const double here = alpha[size_t(i)];
        const double before = previous < 0 ? here : alpha[size_t(previous)];
        for (int j = previous + 1; j <= i; ++j) {
            double f = previous < 0 ? 1 : double(j - previous) / (i - previous);
            _profile[size_t(j)] = float(amountOf(int(std::lround(before + (here - before) * f))));
        }
        previous = i;
    }
}

// Whether every texel is within kTolerance of the profile at its distance from the centre.
bool BrushSweep::profileMatches(const Texture2D* brush, uint8_t opacity) const {
    const int w = brush->getPixelsWide(), h = brush->getPixelsHigh();
    const uint8_t* px = brush->getPixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double rho = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) * kSteps;
            int i = std::min(int(rho), int(_profile.size()) - 2);
            double amount = _profile[size_t(i)] + (_profile[size_t(i) + 1] - _profile[size_t(i)]) * (rho - i);
            int model = 255 - keepOf(amount);
            int texel = (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] * opacity + 127) / 255;
            if (std::abs(model - texel) > kTolerance) return false;
        }
    }
    return true;
}

double BrushSweep::profileAt(double rho) const {
    double f = rho / _scale * kSteps;
    if (f >= double(_profile.size()) - 1) return 0.0;
    int i = int(f);
    return _profile[size_t(i)] + (_profile[size_t(i) + 1] - _profile[size_t(i)]) * (f - i);
}

void BrushSweep::buildTables() {
    const int rows = int(std::ceil(_radius * kSteps)) + 2;
    _columns = 2 * int(std::ceil(_radius * kSteps)) + 2;
    _along.assign(size_t(rows) * size_t(_columns), 0);
    _across.assign(size_t(rows), 0);
    for (int i = 0; i < rows; ++i) {
        const double d = double(i) / kSteps;
        float* row = &_along[size_t(i) * size_t(_columns)];
        double sum = 0, previous = profileAt(std::hypot(d, _radius));
        for (int k = 1; k < _columns; ++k) {
            double here = profileAt(std::hypot(d, -_radius + double(k) / kSteps));
            sum += (previous + here) / (2 * kSteps);
            row[k] = float(sum);
            previous = here;
        }
        const double factor = roundingFactor(d, sum);
        for (int k = 1; k < _columns; ++k) row[k] = float(row[k] * factor);
        _across[size_t(i)] = row[_columns - 1];
    }
}

// Stamps blend in 8 bits, rounding every time, so a faint brush builds up a little faster than the exact
// product does. Across a faint line (where the stamps keep most of what is under them) the integrals are
// scaled to what stamps one pixel apart leave, blended so at both phases a line can have against the pixel
// grid; towards nothing kept the rounding counts for little and the scale fades to 1.
double BrushSweep::roundingFactor(double d, double exact) const {
    if (!(exact > 0)) return 1;
    double amount = 0;
    uint32_t least = 255;
    for (double phase : {0.0, 0.5}) {
        uint32_t keep = 255;
        for (double s = phase - std::ceil(_radius); s < _radius; s += 1)
            keep = scaled(keep, keepOf(profileAt(std::hypot(d, s)))) & 0xffu;
        least = std::min(least, keep);
        if (!keep) return 1;
        amount += -std::log(keep / 255.0);
    }
    const double weight = std::clamp((double(least) - 64) / 64, 0.0, 1.0);
    return 1 + weight * (amount / 2 / exact - 1);
}

float BrushSweep::sumAcross(double d) const {
    double fi = d * kSteps;
    int i = std::min(int(fi), int(_across.size()) - 2);
    return float(_across[size_t(i)] + (_across[size_t(i) + 1] - _across[size_t(i)]) * (fi - i));
}

// The profile integrated along the line at distance d, from where the brush begins to `along`.
float BrushSweep::sumAlong(double d, double along) const {
    double fk = (along + _radius) * kSteps;
    if (fk <= 0) return 0;
    if (fk >= _columns - 1) return sumAcross(d);
    double fi = d * kSteps;
    int i = std::min(int(fi), int(_across.size()) - 2), k = int(fk);
    const float* r0 = &_along[size_t(i) * size_t(_columns) + size_t(k)];
    const float* r1 = r0 + _columns;
    double a = r0[0] + (r0[1] - r0[0]) * (fk - k), b = r1[0] + (r1[1] - r1[0]) * (fk - k);
    return float(a + (b - a) * (fi - i));
}

PixelRect BrushSweep::reach(double firstX, double firstY, double lastX, double lastY, int count) const {
    const double length = std::hypot(lastX - firstX, lastY - firstY);
    if (!_round || count < 2 || !(length > 0)) return {};
    const double r = _radius + length / (count - 1) / 2 + 1;
    const int x0 = clampIndex(std::floor(std::min(firstX, lastX) - r)),
              x1 = clampIndex(std::ceil(std::max(firstX, lastX) + r));
    const int y0 = clampIndex(std::floor(std::min(firstY, lastY) - r)),
              y1 = clampIndex(std::ceil(std::max(firstY, lastY) + r));
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect BrushSweep::draw(const Target& target, double firstX, double firstY, double lastX, double lastY,
                           int count, Mode mode, const Color3B& colour) const {
    const double length = std::hypot(lastX - firstX, lastY - firstY);
    if (!_round || count < 2 || !(length > 0)) return {};
    Line line{firstX, firstY, (lastX - firstX) / length, (lastY - firstY) / length, length, 0, 0, 0, nullptr};
    const double spacing = length / (count - 1);
    line.half = spacing / 2;
    line.invSpacing = 1 / spacing;
    std::vector<uint8_t> across(size_t(std::ceil(_radius * kAcrossSteps)) + 1);
    for (size_t i = 0; i < across.size(); ++i)
        across[i] = keepOf(sumAcross(std::min(double(i) / kAcrossSteps, _radius)) * line.invSpacing);
    line.across = across.data();
    // Within the core a long enough sweep keeps nothing of what was under it.
    const size_t core =
        size_t(std::find_if(across.begin(), across.end(), [](uint8_t k) { return k != 0; }) - across.begin());
    line.coreRadius = double(core) / kAcrossSteps - 0.001;

    // Paint for every alpha: the colour premultiplied by it.
    uint32_t paint[256];
    const uint8_t opaque[4] = {colour.r, colour.g, colour.b, 255};
    uint32_t opaqueWord;
    std::memcpy(&opaqueWord, opaque, 4);
    for (uint32_t a = 0; a < 256; ++a) paint[a] = scaled(opaqueWord, a);

    const PixelRect rows = reach(firstX, firstY, lastX, lastY, count);
    const int top = std::max(target.clip.y, rows.y);
    const int bottom = std::min(target.clip.y + target.clip.height, rows.y + rows.height);
    PixelRect touched;
    for (int y = top; y < bottom; ++y) {
        if (mode == Mode::Cut)
            drawRow<true>(target, line, paint, y, touched);
        else
            drawRow<false>(target, line, paint, y, touched);
    }
    return touched;
}

template <bool kCut>
void BrushSweep::drawRow(const Target& target, const Line& line, const uint32_t* paint, int y,
                         PixelRect& touched) const {
    // t(x) = t0 + x * ux and d(x) = d0 - x * uy at the centre of pixel x of this row.
    const double cy = y + 0.5 - line.fy;
    const double t0 = (0.5 - line.fx) * line.ux + cy * line.uy;
    const double d0 = -(0.5 - line.fx) * line.uy + cy * line.ux;
    const double dx = -line.uy, tx = line.ux;
    double a, b, c, e;
    solve(d0, dx, -_radius, _radius, a, b);
    solve(t0, tx, -line.half - _radius, line.length + line.half + _radius, c, e);
    const int clipX0 = target.clip.x, clipX1 = target.clip.x + target.clip.width;
    const int xs = std::max(clipX0, clampIndex(std::floor(std::max(a, c))));
    const int xe = std::min(clipX1, clampIndex(std::ceil(std::min(b, e))) + 1);
    if (xs >= xe) return;
    // Where both ends of the line are out of the brush's reach, what a pixel keeps depends on d alone.
    solve(t0, tx, _radius - line.half + 0.01, line.length + line.half - _radius - 0.01, a, b);
    const int is = std::clamp(clampIndex(std::ceil(a)), xs, xe);
    const int ie = std::clamp(clampIndex(std::floor(b)) + 1, is, xe);
    int cs = is, ce = is;
    if (line.coreRadius > 0) {
        solve(d0, dx, -line.coreRadius, line.coreRadius, c, e);
        cs = std::clamp(clampIndex(std::ceil(c)), is, ie);
        ce = std::clamp(clampIndex(std::floor(e)) + 1, cs, ie);
    }
    uint32_t* row = target.pixels + std::ptrdiff_t(y - target.originY) * target.stridePixels;
    const int ox = target.originX;
    auto apply = [&](int x, uint8_t keep) {
        if (keep == 255) return;
        uint32_t& p = row[x - ox];
        if constexpr (kCut)
            p = keep ? scaled(p, keep) : 0;
        else
            p = keep ? addSaturated(paint[255 - keep], scaled(p, keep)) : paint[255];
    };
    const double across = double(kAcrossSteps);
    auto ends = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            const double t = t0 + x * tx, d = std::fabs(d0 + x * dx);
            if (d >= _radius) continue;
            const double hi = t + line.half, lo = t - line.length - line.half;
            if (hi >= _radius && lo <= -_radius) {
                apply(x, line.across[size_t(d * across)]);
                continue;
            }
            apply(x, keepOf((sumAlong(d, hi) - sumAlong(d, lo)) * line.invSpacing));
        }
    };
    auto middle = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            const double d = std::fabs(d0 + x * dx);
            if (d < _radius) apply(x, line.across[size_t(d * across)]);
        }
    };
    ends(xs, is);
    middle(is, cs);
    std::fill(row + (cs - ox), row + (ce - ox), kCut ? 0u : paint[255]);
    middle(ce, ie);
    ends(ie, xe);
    const PixelRect here{xs, y, xe - xs, 1};
    if (touched.isEmpty()) {
        touched = here;
        return;
    }
    const int x0 = std::min(touched.x, xs), x1 = std::max(touched.x + touched.width, xe);
    touched = {x0, touched.y, x1 - x0, y + 1 - touched.y};
}

} // namespace engine
