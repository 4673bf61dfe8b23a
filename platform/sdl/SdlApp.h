// The desktop backend: one resizable window showing the director's frame (letterboxed), mouse and touch
// screen as fingers, keys as Back/Menu and paging keys, the mouse wheel, audio on SDL's device, and the game's
// lifecycle hooks. The loop runs at the director's frame interval until the window closes or the game ends.
#pragma once

#include "engine/input/KeypadDispatcher.h"
#include "platform/common/Letterbox.h"
#include "platform/common/TouchInput.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class SdlApp {
public:
    struct Config {
        // Surface size in pixels; unset: 720 x 1280, smaller to fit the screen.
        std::optional<int> width, height;
        bool fullscreen = false;
        // Stop after this many presented frames.
        std::optional<int> frames;
        // When the process started, for the first-frame log line.
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        // The window's icon, a PNG; none when empty or unreadable (logged).
        std::string iconFile;
    };
    struct Hooks {
        // Once SDL's video has started, before the window opens: work that can overlap the window's opening
        // (on other threads) starts here. Not sooner: SDL's start reads the locale's compose table one
        // character at a time, and once a second thread runs each of those reads takes a lock.
        std::function<void()> videoStarted;
        // Once, with the window's drawable size in pixels, before the first frame.
        std::function<void(int width, int height)> surfaceCreated;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    static constexpr const char* kTitle = "Mirthvale Dress-Up";

    // Process exit status: 0 after a clean close, 1 when the window cannot be opened or there is no display.
    int run(const Config& config, const Hooks& hooks);

private:
    bool openWindow(const Config& config);
    void setIcon(const std::string& file);
    void closeWindow();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    // The arrows, Page Up/Down, Home and End (an SDL_Keycode); none for other keys.
    static std::optional<engine::Key> navigationKey(int keycode);
    void handleKey(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void toggleFullscreen();
    // Window coordinates (mouse) to drawable pixels.
    engine::Vec2 toOutput(float windowX, float windowY) const;
    Letterbox letterbox() const;
    // Uploads what the last frame changed and shows it; shows nothing when nothing changed and the window
    // does not need drawing again.
    void present();
    // One line whenever a frame is first shown at a new window size.
    void logOutputSize();
    void waitForNextFrame();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0, _textureHeight = 0;
    float _surfaceWidth = 0, _surfaceHeight = 0;
    Hooks _hooks;
    TouchInput _touches;
    bool _running = true;
    bool _inBackground = false;
    int _frames = 0;    // frames run
    int _presented = 0; // frames shown
    // The window lost or resized what it showed: the next present() shows the frame even if it is unchanged.
    bool _showAgain = true;
    int _shownWidth = 0, _shownHeight = 0;
    // The window's size before it went fullscreen.
    int _windowedWidth = 0, _windowedHeight = 0;
    std::chrono::steady_clock::time_point _started;
    std::chrono::steady_clock::time_point _lastFrame, _nextFrame;
};

} // namespace platform
