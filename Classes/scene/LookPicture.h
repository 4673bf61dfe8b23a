// The pictures of a dressed girl, all drawn here from a dress scene's content layer: the photo (the layer as
// the screen shows it, for the share scene and a reopened look) and a kept look's card (for the shelf).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class Node;
class RenderTexture;
} // namespace engine

class LookPicture {
public:
    // The layer at the frame's pixel size; null (logged) without a canvas.
    static engine::RenderTexture* photo(engine::Node* content);
    // A kept look's card is made in two steps, so that only the drawing needs the game thread. First `box` of
    // the layer (in the layer's points) drawn at twice the card's `size` in pixels, her eyes open
    // (`closedEyes` hidden, may be null) and no stars in flight; what it hides shows again. Null (logged)
    // when it cannot be drawn.
    static engine::RefPtr<engine::Image> drawCard(engine::Node* content, engine::Node* closedEyes,
                                                  const engine::Rect& box, const engine::Size& size);
    // Then the card's PNG: the drawing halved, so that the small picture keeps smooth outlines. Any thread;
    // empty when there is no drawing (drawCard has said why) or it cannot be made (logged).
    static std::vector<uint8_t> cardPng(const engine::Image* drawn);
};
