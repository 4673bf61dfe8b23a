// The alert of the desktop and the browser: a large, friendly message that pops up over the running scene for
// about 3 s and goes away by itself. It takes no touches, so the game goes on underneath.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace platform {

class AlertToast : public engine::Node {
public:
    // Shown over the running scene, replacing a toast still on screen; nullptr (logged) without a scene.
    static AlertToast* show(const std::string& message);

    static constexpr float kDuration = 3.0f;
    static constexpr int kZOrder = 100000;
    static constexpr int kTag = 0x7057;
    static const char* const kFont;

    using engine::Node::init;
    bool init(const std::string& message);
    const std::string& getMessage() const { return _message; }

private:
    std::string _message;
};

} // namespace platform
