/*
 * Measures the surface at launch and derives the layout globals from it. screenSize changes its
 * unit on the way: it holds pixels while the resource set is chosen and the fit is computed, and
 * design units afterwards, so the order of the steps matters. onStart() comes last because
 * subclasses read these globals.
 */
#include "Classes/LaunchDelegate.h"

#include "Classes/Global.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

bool LaunchDelegate::choosesHighResolution(const engine::Size& surface) {
    return isSupportHD() && getTargetPlatform() == engine::TargetPlatform::Ipad &&
           (surface.width > 2000 || surface.height > 2000);
}

bool LaunchDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    director->setView(view);

    screenSize = director->getWinSizeInPixels();
    resourceType = choosesHighResolution(screenSize) ? 1 : 0;
    design_size = getDesignSize();
    engine::Size design = resourceType == 1 ? design_size * 2 : design_size;

    // In double so that exact ratios give exact sizes (1536 x 2048 -> 720 x 960).
    double fit = std::min(double(screenSize.width) / design.width, double(screenSize.height) / design.height);
    // A surface with a zero side gives a fit of 0, and dividing by it would spoil every later
    // size.
    if (fit > 0 && std::isfinite(fit)) {
        screenSize = engine::Size(float(screenSize.width / fit), float(screenSize.height / fit));
    } else {
        engine::log("LaunchDelegate: empty surface %f x %f, laid out as the design area", screenSize.width,
                    screenSize.height);
        screenSize = design;
    }
    view->setDesignResolutionSize(screenSize.width, screenSize.height, engine::ResolutionPolicy::ShowAll);
    // Half the surplus lies on each side: 1536 x 2048 with a 640 x 960 design becomes 720 x 960,
    // so the width band is 40 and the height band 0.
    blankArea_width = std::fabs((screenSize.width - design.width) * 0.5f);
    blankArea_height = std::fabs((screenSize.height - design.height) * 0.5f);

    director->setAnimationInterval(1.0 / 60);
    onStart();
    return true;
}

void LaunchDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void LaunchDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}
