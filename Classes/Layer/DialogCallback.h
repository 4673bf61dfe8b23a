// Listener of a Dialog; the argument is the user data given to Dialog::create.
#pragma once

class DialogCallback {
public:
    virtual ~DialogCallback() = default;
    virtual void onNegativeClick(void* data) = 0;
    virtual void onPositiveClick(void* data) = 0;
};
