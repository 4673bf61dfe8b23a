/*
 * Keeps one process-wide record of how the design area fits the surface and places nodes by it.
 * setupVisibleRect must run first: it derives the scale and the real design size, then
 * calculateOffset derives the centring offset from them. setPosition and the getters only read
 * that record.
 */
#include "Classes/KSVisibleRect.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace {

struct VisibleRectState {
    engine::Size frameSize;
    engine::Size designSize;
    float realDesignScale = 1.0f;
    engine::Size realDesignSize;
    engine::Vec2 designOffset;
};

VisibleRectState& state() {
    static VisibleRectState s;
    return s;
}

} // namespace

void KSVisibleRect::setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize) {
    // Written as a negated test so that NaN sizes are refused too, since every comparison with NaN
    // is false. The previous values stay in force.
    if (!(frameSize.width > 0 && frameSize.height > 0 && designSize.width > 0 && designSize.height > 0)) {
        engine::log("KSVisibleRect::setupVisibleRect ignores the empty size %f x %f / %f x %f",
                    frameSize.width, frameSize.height, designSize.width, designSize.height);
        return;
    }
    VisibleRectState& s = state();
    s.designSize = designSize;
    s.frameSize = frameSize;
    // In double so that exact ratios give exact sizes (1536 x 2048 -> 720 x 960).
    double sx = double(frameSize.width) / designSize.width;
    double sy = double(frameSize.height) / designSize.height;
    // The smaller ratio makes the whole design area fit. For 1080 x 1920 and 640 x 960 the ratios
    // are 1.6875 and 2, so 1.6875 is used, the real height is 1137.8 and the vertical offset 88.9.
    double scale = sx > sy ? sy : sx;
    s.realDesignScale = float(scale);
    s.realDesignSize = engine::Size(float(frameSize.width / scale), float(frameSize.height / scale));
    calculateOffset();
}

void KSVisibleRect::calculateOffset() {
    VisibleRectState& s = state();
    s.designOffset = engine::Vec2((s.realDesignSize.width - s.designSize.width) * 0.5f,
                                  (s.realDesignSize.height - s.designSize.height) * 0.5f);
    engine::log("-----------------KSVisiableRect DesignOffset x is %f,y is %f", s.designOffset.x,
                s.designOffset.y);
}

void KSVisibleRect::setPosition(engine::Node* node, float x, float y, BorderType borderX,
                                BorderType borderY) {
    if (!node) {
        engine::log("KSVisibleRect::setPosition ignores an empty node");
        return;
    }
    const VisibleRectState& s = state();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    float px = x + s.designOffset.x;
    // Flags are tested in order, so left wins over right. With a visible width of 720, x = 10
    // gives 710 from the right edge; without a horizontal flag it gives 10 plus the offset.
    if (borderX & BORDER_LEFT)
        px = x;
    else if (borderX & BORDER_RIGHT)
        px = visible.width - x;
    else if (borderX & BORDER_RAW_X)
        px = x;
    float py = y + s.designOffset.y;
    if (borderY & BORDER_TOP)
        py = visible.height - y;
    else if (borderY & BORDER_BOTTOM)
        py = y;
    else if (borderY & BORDER_RAW_Y)
        py = y;
    node->setPosition(px, py);
}

engine::Size KSVisibleRect::getRealDesignSize() {
    return state().realDesignSize;
}
engine::Size KSVisibleRect::getDesignSize() {
    return state().designSize;
}
engine::Size KSVisibleRect::getFrameSize() {
    return state().frameSize;
}
float KSVisibleRect::getRealDesignScale() {
    return state().realDesignScale;
}
engine::Vec2 KSVisibleRect::getDesignOffset() {
    return state().designOffset;
}
