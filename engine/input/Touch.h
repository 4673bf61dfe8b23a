// One finger. Locations are in world coordinates: design units of the visible area, y up, origin lower left.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    bool init(int id, const Vec2& location);

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    // Moves the finger: the current location becomes the previous one.
    void setLocation(const Vec2& location) { _previous = _location; _location = location; }

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

} // namespace engine
