/*
 * Creates the move-in whose fromSide() of 1 starts right of the window.
 */
#include "engine/scene/TransitionMoveInR.h"

namespace engine {

TransitionMoveInR* TransitionMoveInR::create(float duration, Scene* incoming) {
    return createAutoreleased<TransitionMoveInR>(duration, incoming);
}

} // namespace engine
