#include "Classes/Layer/ItemPlaceholder.h"

#include "engine/base/RefPtr.h"

#include <cmath>
#include <vector>

namespace {

// The dress scene's lilac, pale on white, and the dots that say "coming".
const engine::Color4F kCard{1, 1, 1, 0.7f};
const engine::Color4F kLilac{0.8f, 0.72f, 0.93f, 1};
constexpr float kInset = 8, kCorner = 18, kBorder = 2, kDotRadius = 6, kDotGap = 20;
constexpr int kCornerSteps = 6;

// Goes counter-clockwise from the top right corner, seven points on each quarter circle, 28 in
// all. The centres must keep this order, since the angle grows with the corner: corner 1, step 3
// gives 135 degrees, the slant of the top left.
std::vector<engine::Vec2> roundedBox(float left, float bottom, float right, float top, float radius) {
    const engine::Vec2 centres[] = {{right - radius, top - radius}, {left + radius, top - radius},
                                    {left + radius, bottom + radius}, {right - radius, bottom + radius}};
    std::vector<engine::Vec2> points;
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kCornerSteps; ++step) {
            const float angle = float(M_PI) / 2 * (float(corner) + float(step) / kCornerSteps);
            points.push_back(centres[corner] + engine::Vec2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
    return points;
}

} // namespace

ItemPlaceholder* ItemPlaceholder::create(const engine::Size& size, std::string icon) {
    auto* placeholder = engine::createAutoreleased<ItemPlaceholder>();
    if (!placeholder) return nullptr;
    placeholder->_icon = std::move(icon);
    placeholder->setContentSize(size);
    placeholder->drawCard(size);
    return placeholder;
}

void ItemPlaceholder::drawCard(const engine::Size& size) {
    drawPolygon(roundedBox(kInset, kInset, size.width - kInset, size.height - kInset, kCorner), kCard, kBorder,
                kLilac);
    const engine::Vec2 middle(size.width / 2, size.height / 2);
    // Three dots in a row: 20 left of the middle, on it, and 20 right.
    for (int dot = -1; dot <= 1; ++dot) drawDot(middle + engine::Vec2(float(dot) * kDotGap, 0), kDotRadius, kLilac);
}
