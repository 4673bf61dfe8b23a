// Implemented by scenes and overlays that react to the device's Back key, and on the desktop to the paging
// keys and the mouse wheel (routed by KeypadDispatchCenter to the front one only).
#pragma once

#include "engine/input/KeypadDispatcher.h"

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void onKeyBack() {}
    // An arrow, Page Up or Down, Home or End.
    virtual void onKeyNavigate(engine::Key) {}
    // Positive notches show what lies further down.
    virtual void onWheel(float) {}
};
