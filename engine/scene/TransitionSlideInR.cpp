/*
 * With fromSide() at 1, the inherited animation starts the incoming scene at +width.
 */
#include "engine/scene/TransitionSlideInR.h"

namespace engine {

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* incoming) {
    return createAutoreleased<TransitionSlideInR>(duration, incoming);
}

} // namespace engine
