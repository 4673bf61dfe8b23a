// One finger's locations.
#include "engine/input/Touch.h"

#include "engine/base/RefPtr.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    return createAutoreleased<Touch>(id, location);
}

bool Touch::init(int id, const Vec2& location) {
    _id = id;
    // All three start equal, so getDelta() is zero until setLocation() is called; _start then
    // keeps this point.
    _location = _previous = _start = location;
    return true;
}

} // namespace engine
