/*
 * Builds the autoreleased layer, or hands back null when its colour set-up fails.
 */
#include "Classes/ContentLayer.h"

ContentLayer* ContentLayer::create() {
    auto layer = engine::adopt(new ContentLayer());
    if (layer->initWithColor(engine::Color4B{150, 100, 200, 0})) {
        layer->setPosition(0, 0);
        return engine::autoreleased(layer);
    }
    return nullptr;
}
