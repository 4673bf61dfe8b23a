// The browser backend: the director's frame letterboxed on the page's canvas, pointers as fingers, Escape
// and the browser's Back as the Back key, Web Audio, and the game's lifecycle hooks. The page drives it:
// one frame per animation frame, input and visibility changes between frames.
#pragma once

#include "platform/common/Letterbox.h"
#include "platform/common/TouchInput.h"
#include "platform/web/WebProtocol.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class WebApp {
public:
    struct Hooks {
        // Once, with the surface in pixels, before the first frame.
        std::function<void(int width, int height)> surfaceCreated;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    // The surface keeps the shape the page had at the start; later output sizes letterbox it.
    void start(int surfaceWidth, int surfaceHeight, const Hooks& hooks);
    // One frame of dt seconds (the page clamps stalls); presents it. A game that quits starts over.
    void frame(double dt);
    void resize(int outputWidth, int outputHeight);
    // Output pixels (x right, y down) of one pointer; ids tell fingers and the mouse apart.
    void pointer(protocol::Pointer kind, int64_t id, float x, float y);
    void back();
    void setVisible(bool visible);

private:
    Letterbox letterbox() const;
    void present();
    void reportScene();
    void startOver();

    Hooks _hooks;
    TouchInput _touches;
    float _surfaceWidth = 0, _surfaceHeight = 0;
    float _outputWidth = 0, _outputHeight = 0;
    bool _visible = true;
    // The running scene and its girl, as the page was last told.
    std::string _scene;
    int _model = 0;
};

} // namespace platform
