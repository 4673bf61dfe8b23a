// The pictures of a dressed girl, all drawn here from a dress scene's content layer: the photo (the layer as
// the screen shows it, for the share scene and a reopened look) and a kept look's card (for the shelf).
#pragma once

#include "engine/base/Types.h"

#include <cstdint>
#include <vector>

namespace engine {
class Node;
class RenderTexture;
} // namespace engine

class LookPicture {
public:
    // The layer at the frame's pixel size; null (logged) without a canvas.
    static engine::RenderTexture* photo(engine::Node* content);
    // A card of `size` pixels showing `box` of the layer (in the layer's points): her eyes open (`closedEyes`
    // hidden, may be null) and no stars in flight, drawn at twice the size and halved so that the small
    // picture keeps smooth outlines. PNG; empty (logged) when it cannot be made. What it hides shows again.
    static std::vector<uint8_t> card(engine::Node* content, engine::Node* closedEyes, const engine::Rect& box,
                                     const engine::Size& size);
};
