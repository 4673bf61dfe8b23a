/*
 * Creates the move-in whose fromSide() of -1 starts left of the window.
 */
#include "engine/scene/TransitionMoveInL.h"

namespace engine {

TransitionMoveInL* TransitionMoveInL::create(float duration, Scene* incoming) {
    return createAutoreleased<TransitionMoveInL>(duration, incoming);
}

} // namespace engine
