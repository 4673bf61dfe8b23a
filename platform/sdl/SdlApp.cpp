/*
 * Runs the game in one SDL window: run() opens it, then repeats polling, one director step,
 * present() and a wait until the window closes, the game ends or the frame limit is reached.
 * Events pass through handle() to the touch, key and lifecycle methods; pointer positions become
 * drawable pixels first and surface coordinates second, by way of letterbox(). present() keeps a
 * texture copy of the director's frame and uploads only the damaged part, so _showAgain must be
 * set when the window alone needs drawing again. The window and renderer have to exist before any
 * of this.
 */
#include "platform/sdl/SdlApp.h"

#include "platform/sdl/SdlAudioBackend.h"
#include "platform/common/WindowSize.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The mouse feeds the same TouchInput as the fingers, so it needs a source number of its own.
constexpr TouchInput::Source kMouseSource = -1;
// A frame after a long stall (a dragged window, a debugger) advances the game by at most this much.
constexpr double kMaxFrameSeconds = 0.25;

engine::Director* director() {
    return engine::Director::getInstance();
}

WindowSize defaultWindowSize() {
    SDL_Rect usable;
    // The usable bounds leave out taskbars and docks. When they cannot be read, the plain default
    // size serves.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return WindowSize();
    return WindowSize::fitting(usable.w, usable.h);
}

// Without a display SDL falls back on a driver that shows nothing to anyone; only a driver asked for by
// name (SDL_VIDEODRIVER) may be one of those.
bool showsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
           !(asked && *asked);
}

// Device 3 with finger 5 gives (3 << 32) ^ 5 = 12884901893, so finger 5 of another device gets a
// different number.
TouchInput::Source fingerSource(const SDL_TouchFingerEvent& e) {
    // SDL finger ids are small per device; keep devices apart in the high bits.
    return (int64_t(e.touchId) << 32) ^ int64_t(e.fingerId);
}

} // namespace

// The failures that return 1 all come before the loop. Once the window is open, each way out of
// the loop runs the same teardown and returns 0.
int SdlApp::run(const Config& config, const Hooks& hooks) {
    _hooks = hooks;
    _started = config.started;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::log("window: cannot start the video system: %s", SDL_GetError());
        return 1;
    }
    if (showsNothing()) {
        engine::log("window: there is no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is "
                    "set); --headless --script FILE plays without one");
        SDL_Quit();
        return 1;
    }
    if (_hooks.videoStarted) _hooks.videoStarted();
    if (!openWindow(config)) {
        SDL_Quit();
        return 1;
    }
    // The frame is composed at the surface's own pixels (a HiDPI drawable's too), not at the design size and
    // stretched afterwards, from pictures of that density.
    director()->setContentScaleFromView(true);
    // Called without the test the other hooks get, so it must be set: calling an empty
    // std::function throws.
    _hooks.surfaceCreated(int(_surfaceWidth), int(_surfaceHeight));

    _lastFrame = _nextFrame = Clock::now();
    // Nothing can have been touched in a window that shows nothing yet: the first poll (a round trip to the
    // display) waits until the first frame is on its way.
    for (bool first = true; _running; first = false) {
        if (!first)
            for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
        // A quit found while polling ends the loop here, before another game step is run.
        if (!_running) break;
        if (!director()->isAnimating()) {
            // With a null event SDL leaves what arrived in the queue for the next poll. The 100 ms
            // limit makes the loop look again at isAnimating() even when no event comes.
            SDL_WaitEventTimeout(nullptr, 100);
            // Both clocks are moved along, so the idle time neither reaches the game as one long
            // step nor leaves overdue frames behind.
            _lastFrame = _nextFrame = Clock::now();
            continue;
        }
        Clock::time_point now = Clock::now();
        // The first frame has no predecessor to measure from, so it gets the nominal interval.
        // Later ones get the real time since the last step: after a stall of 2 seconds the game
        // still advances by only 0.25.
        double dt = _frames == 0 ? director()->getAnimationInterval()
                                 : std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
        director()->mainLoop(std::min(dt, kMaxFrameSeconds));
        // The step in which the game ends is neither counted nor shown.
        if (director()->isEnded()) break;
        ++_frames;
        present();
        // Opening a real device takes tens of milliseconds the first frame does not wait for; the audio
        // engine starts the title music then.
        if (_frames == 1) engine::AudioEngine::getInstance().setBackend(SdlAudioBackend::open());
        // The limit is on frames run, including those for which present() had nothing new to draw.
        if (config.frames && _frames >= *config.frames) break;
        waitForNextFrame();
    }
    // The order matters: touches end while the game can still receive the cancellation, and the
    // audio backend and the window are given up before SDL_Quit() shuts down the library they rely
    // on.
    _touches.cancelAll();
    engine::AudioEngine::getInstance().setBackend(nullptr);
    closeWindow();
    SDL_Quit();
    engine::log("window: closed after %d frames (%d shown)", _frames, _presented);
    return 0;
}

// On failure it leaves no window or renderer behind, so the caller only has to quit SDL.
bool SdlApp::openWindow(const Config& config) {
    // A requested width skips measuring the screen, and a missing height then comes from the plain
    // default. A height given alone is paired with the width fitted to the screen.
    WindowSize fallback = config.width ? WindowSize() : defaultWindowSize();
    int width = config.width.value_or(fallback.width), height = config.height.value_or(fallback.height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        engine::log("window: cannot open a window: %s", SDL_GetError());
        return false;
    }
    setIcon(config.iconFile);
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer the software one still shows the game, but without asking
    // for vsync; waitForNextFrame() keeps the pace in either case.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        engine::log("window: cannot draw into the window: %s", SDL_GetError());
        closeWindow();
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before present() makes
    // the frame texture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    // In fullscreen the window fills the screen; the surface keeps the requested (or default) shape.
    _surfaceWidth = float(config.fullscreen ? width : outW);
    _surfaceHeight = float(config.fullscreen ? height : outH);
    // Zeroed first, so a failed query leaves a null name, logged as "unknown".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    // The time the window took apart from the game's own start, which the first present adds to.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - _started).count();
    engine::log("window: %dx%d pixels, drawn with the %s renderer, open %.0f ms after start", outW, outH,
                info.name ? info.name : "unknown", ms);
    return true;
}

void SdlApp::setIcon(const std::string& file) {
    if (file.empty()) return;
    std::vector<uint8_t> pixels;
    int iconWidth = 0, iconHeight = 0;
    bool hasAlpha = false;
    // Gives the decoder its destination, four bytes per pixel: a 64 x 64 icon takes 16384. The
    // sizes are widened before multiplying so that the product is not computed in int.
    const auto into = [&](int width, int height, std::string&) {
        iconWidth = width;
        iconHeight = height;
        pixels.resize(size_t(width) * size_t(height) * 4);
        return pixels.data();
    };
    if (!engine::Image::decodeFile(file, into, hasAlpha)) {
        engine::log("window: no icon, %s cannot be read", file.c_str());
        return;
    }
    // The surface borrows the pixels without copying them, so the vector must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), iconWidth, iconHeight, 32,
                                                           iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        engine::log("window: no icon: %s", SDL_GetError());
        return;
    }
    // SDL keeps its own copy of the icon, so the surface and the pixels can go right after.
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

// Destroys the texture and the renderer before the window they belong to. It copes with a
// half-finished openWindow(), and the cleared pointers make a second call do nothing.
void SdlApp::closeWindow() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _texture = nullptr;
    _renderer = nullptr;
    _window = nullptr;
}

void SdlApp::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        _running = false;
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_RENDER_TARGETS_RESET:
        // Only the picture on screen needs drawing again; the frame texture is kept.
        _showAgain = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The frame texture's contents are gone with the device.
        if (_texture) SDL_DestroyTexture(_texture);
        // A null _texture makes the next present() create a new one and upload the whole frame,
        // whatever the damage says.
        _texture = nullptr;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        handleMouse(event);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        handleFinger(event);
        break;
    default:
        break;
    }
}

void SdlApp::handleWindowEvent(const SDL_Event& event) {
    // The window may report hidden and shown while it first appears; only a window that has shown the game
    // can go to the background.
    if (_presented == 0) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        enterForeground();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The release of a button or finger may now go to another window, which would leave the
        // touch down for good.
        _touches.cancelAll();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        _showAgain = true;
        // Draws at once instead of after the next game step, with the letterbox worked out from
        // the new output size.
        present();
        break;
    default:
        break;
    }
}

// The keys that page through lists repeat while held; the others act once per press.
std::optional<engine::Key> SdlApp::navigationKey(int key) {
    switch (key) {
    case SDLK_UP:
        return engine::Key::Up;
    case SDLK_DOWN:
        return engine::Key::Down;
    case SDLK_LEFT:
        return engine::Key::Left;
    case SDLK_RIGHT:
        return engine::Key::Right;
    case SDLK_PAGEUP:
        return engine::Key::PageUp;
    case SDLK_PAGEDOWN:
        return engine::Key::PageDown;
    case SDLK_HOME:
        return engine::Key::Home;
    case SDLK_END:
        return engine::Key::End;
    default:
        return std::nullopt;
    }
}

void SdlApp::handleKey(const SDL_Event& event) {
    // Looked up before the repeat test below, which is what lets a held paging key go on
    // dispatching.
    if (const std::optional<engine::Key> key = navigationKey(event.key.keysym.sym)) {
        director()->getKeypadDispatcher()->dispatchKey(*key);
        return;
    }
    // Without this, holding Escape would go back several times and holding F11 would flip
    // fullscreen to and fro.
    if (event.key.repeat) return;
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        director()->getKeypadDispatcher()->dispatchKey(engine::Key::Back);
        break;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        director()->getKeypadDispatcher()->dispatchKey(engine::Key::Menu);
        break;
    case SDLK_F11:
        toggleFullscreen();
        break;
    default:
        break;
    }
}

void SdlApp::handleWheel(const SDL_Event& event) {
    // SDL counts away from the user as positive; the game counts the notches that show what lies below.
    const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y;
    // Purely horizontal scrolling has y = 0 and is dropped.
    if (notches != 0) director()->getKeypadDispatcher()->dispatchWheel(float(notches));
}

void SdlApp::handleMouse(const SDL_Event& event) {
    // Touch screens also report emulated mouse events; their fingers arrive as finger events.
    if (event.type == SDL_MOUSEMOTION) {
        // Movement counts only during a press that began on the surface; plain hovering is
        // ignored.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_touches.isDown(kMouseSource)) return;
        _touches.move(kMouseSource, letterbox().toSurfaceClamped(toOutput(event.motion.x, event.motion.y)));
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
    engine::Vec2 output = toOutput(event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONUP) {
        // A release over the black bars must still end the touch, so its position is clamped to
        // the surface edge, while a press there starts none.
        _touches.up(kMouseSource, letterbox().toSurfaceClamped(output));
    } else if (auto surface = letterbox().toSurface(output)) {
        _touches.down(kMouseSource, *surface);
    }
}

void SdlApp::handleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    // SDL gives finger positions as fractions of the window, so they scale straight to drawable
    // pixels: 0.5 of 1440 is 720. The mouse needs toOutput() instead.
    engine::Vec2 output(f.x * float(outW), f.y * float(outH));
    TouchInput::Source source = fingerSource(f);
    if (event.type == SDL_FINGERDOWN) {
        if (auto surface = letterbox().toSurface(output)) _touches.down(source, *surface);
    } else if (event.type == SDL_FINGERUP) {
        _touches.up(source, letterbox().toSurfaceClamped(output));
    } else {
        _touches.move(source, letterbox().toSurfaceClamped(output));
    }
}

void SdlApp::enterBackground() {
    // Minimizing can report both minimized and hidden; the flag lets the hook run once for each
    // stay in the background.
    if (_inBackground) return;
    _inBackground = true;
    _touches.cancelAll();
    engine::log("window: in the background");
    if (_hooks.enterBackground) _hooks.enterBackground();
}

void SdlApp::enterForeground() {
    // Runs the hook only after a matching enterBackground(), so a window that is merely shown does
    // not resume anything.
    if (!_inBackground) return;
    _inBackground = false;
    engine::log("window: in the foreground");
    if (_hooks.enterForeground) _hooks.enterForeground();
}

void SdlApp::toggleFullscreen() {
    bool fullscreen = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Taken before the switch, because afterwards the window has the screen's size. A window
    // opened in fullscreen has nothing saved, so on first leaving it _windowedWidth is 0 and no
    // size is forced.
    if (!fullscreen) SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    if (SDL_SetWindowFullscreen(_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::log("window: cannot switch fullscreen: %s", SDL_GetError());
        return;
    }
    // Without a window manager the window keeps reporting the screen's size after fullscreen ends.
    if (fullscreen && _windowedWidth > 0) SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    _showAgain = true;
}

// On a HiDPI screen the two sizes differ: with a window 720 wide and a drawable of 1440, x = 100
// becomes 200. A window without a size returns the point unchanged, which avoids dividing by zero.
engine::Vec2 SdlApp::toOutput(float windowX, float windowY) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(_window, &winW, &winH);
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    if (winW <= 0 || winH <= 0) return {windowX, windowY};
    return {windowX * float(outW) / float(winW), windowY * float(outH) / float(winH)};
}

// Built afresh from the current output size at each call, so a resize leaves no stale scale
// behind.
Letterbox SdlApp::letterbox() const {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    return Letterbox(engine::Size(_surfaceWidth, _surfaceHeight), engine::Size(float(outW), float(outH)));
}

void SdlApp::present() {
    engine::Texture2D* frame = director()->getFrameBuffer();
    // Leaves _showAgain as it is, so a pending redraw waits until there is a frame.
    if (!frame || frame->getPixelsWide() <= 0 || frame->getPixelsHigh() <= 0) return;
    engine::PixelRect changed = director()->getFrameDamage();
    // A streaming texture has a fixed size, so a frame of another size needs a new one.
    if (!_texture || _textureWidth != frame->getPixelsWide() || _textureHeight != frame->getPixelsHigh()) {
        if (_texture) SDL_DestroyTexture(_texture);
        _textureWidth = frame->getPixelsWide();
        _textureHeight = frame->getPixelsHigh();
        // Bytes R, G, B, A in memory; the premultiplied colours are shown as they are, opaque.
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     _textureWidth, _textureHeight);
        if (!_texture) {
            engine::log("window: cannot create the frame texture: %s", SDL_GetError());
            // Ends the loop through the normal teardown, so run() still returns 0.
            _running = false;
            return;
        }
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        // The new texture holds nothing yet, so the damage is widened to the whole frame.
        changed = {0, 0, _textureWidth, _textureHeight};
    }
    if (changed.isEmpty() && !_showAgain) return;
    _showAgain = false;
    if (!changed.isEmpty()) {
        const engine::Texture2D& pixels = *frame;
        SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
        // SDL expects a pointer to the first changed pixel and steps by the full stride from
        // there. With x = 10, y = 20 and a stride of 2880 bytes, that is 20 * 2880 + 10 * 4 =
        // 57640 bytes in.
        SDL_UpdateTexture(_texture, &rect,
                          pixels.getPixels() + size_t(changed.y) * size_t(pixels.getStride()) +
                              size_t(changed.x) * 4,
                          pixels.getStride());
    }
    engine::Rect area = letterbox().frameBufferArea(*director()->getView(), _textureWidth, _textureHeight,
                                                    director()->getContentScale());
    SDL_FRect dest{area.origin.x, area.origin.y, area.size.width, area.size.height};
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    // Clears the whole output on each present, since the back buffer's old contents are undefined
    // and the bars around the picture must be black.
    SDL_RenderClear(_renderer);
    SDL_RenderCopyF(_renderer, _texture, nullptr, &dest);
    SDL_RenderPresent(_renderer);
    if (++_presented == 1) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - _started).count();
        engine::log("window: first frame presented %.0f ms after start (surface %dx%d)", ms,
                    int(_surfaceWidth), int(_surfaceHeight));
    }
    logOutputSize();
}

void SdlApp::logOutputSize() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    // The remembered size starts at 0 x 0, so the first frame shown is logged too.
    if (outW == _shownWidth && outH == _shownHeight) return;
    _shownWidth = outW;
    _shownHeight = outH;
    engine::log("window: showing the %dx%d surface in %dx%d pixels", int(_surfaceWidth), int(_surfaceHeight),
                outW, outH);
}

void SdlApp::waitForNextFrame() {
    auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(director()->getAnimationInterval()));
    // The deadline moves by whole intervals instead of starting from now, so small oversleeps do
    // not add up.
    _nextFrame += interval;
    Clock::time_point now = Clock::now();
    // A late frame drops the backlog instead of rushing to catch up. At 60 frames a second, 10 ms
    // of work leaves about 6.7 ms to sleep, while 40 ms leaves none and the next deadline counts
    // from now.
    if (_nextFrame < now) _nextFrame = now;
    std::this_thread::sleep_until(_nextFrame);
}

} // namespace platform
