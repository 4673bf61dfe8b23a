// Every scene transition, for callers that want them all.
#pragma once

#include "engine/scene/TransitionMoveInL.h"
#include "engine/scene/TransitionMoveInR.h"
#include "engine/scene/TransitionSlideInL.h"
#include "engine/scene/TransitionSlideInR.h"
