/*
 * With fromSide() at -1, the inherited animation starts the incoming scene at -width.
 */
#include "engine/scene/TransitionSlideInL.h"

namespace engine {

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* incoming) {
    return createAutoreleased<TransitionSlideInL>(duration, incoming);
}

} // namespace engine
