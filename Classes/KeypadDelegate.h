// Implemented by scenes that react to the device's Back key (routed by KeypadDispatchCenter).
#pragma once

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void onKeyBack() {}
};
