// The engine without a window: a surface of a given pixel size, frames on a virtual clock, injected touches
// and keys, and the composed frame as a texture or a PNG file. Tests and scripted runs drive it directly.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class Texture2D;
}

namespace platform {

class HeadlessApp {
public:
    static constexpr double kStartWallSeconds = 1'700'000'000;
    static constexpr double kFrameSeconds = 1.0 / 60;

    // Switches the clock to virtual time starting at kStartWallSeconds; seeds the random source when given.
    // The engine itself is left as it is (Director::reset() gives a fresh one).
    explicit HeadlessApp(int widthPixels, int heightPixels, std::optional<uint64_t> seed = std::nullopt);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // Gives the director's view this surface's size, as the platform does when the surface appears.
    void setFrameSize();

    // Runs frames of exactly getFrameSeconds() (kFrameSeconds unless told otherwise), advancing the virtual
    // clock by as much per frame.
    void step(int frames = 1);
    // Runs as many whole frames as come nearest to `seconds`.
    void advance(double seconds);
    void setFrameSeconds(double seconds);
    // Told after every frame how many seconds of wall-clock time the game spent on it: the frame itself and
    // the input given since the frame before, which is what a device's frame holds. Benchmarks only; unset,
    // nothing is timed.
    using FrameWorkObserver = std::function<void(double seconds)>;
    void setFrameWorkObserver(FrameWorkObserver observer) { _frameWorkObserver = std::move(observer); }
    double getFrameSeconds() const { return _frameSeconds; }

    // Fingers by id, at world positions (design units, y up).
    void touchDown(int finger, engine::Vec2 world);
    void touchMove(int finger, engine::Vec2 world);
    void touchUp(int finger, engine::Vec2 world);
    void touchCancel(int finger);
    // Down and up at one place, with no frame between.
    void tap(engine::Vec2 world, int finger = 0);
    // Down at `from`, `moves` evenly spaced moves with one frame after each, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int moves = 10, int finger = 0);
    void key(engine::Key key);

    // Forwarded to the application (when one exists); going to the background also posts
    // "event_come_to_background".
    void enterBackground();
    void enterForeground();

    engine::Texture2D* frame() const;
    bool saveFrame(const std::string& path) const;
    // The scene as it stands, composed at `scale` frame pixels per design unit for this picture only (no
    // frame runs); the frame buffer is composed again at the director's own scale afterwards.
    bool saveFrame(const std::string& path, float scale);

private:
    engine::Touch* fingerTouch(int finger, const char* phase);
    // Runs `work`, adding its wall-clock time to the frame's when an observer is set.
    void timed(const std::function<void()>& work);

    int _width, _height;
    double _frameSeconds = kFrameSeconds;
    std::map<int, engine::RefPtr<engine::Touch>> _touches;
    FrameWorkObserver _frameWorkObserver;
    double _frameWork = 0;
};

} // namespace platform
