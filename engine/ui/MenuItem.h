// A node that a Menu can select and activate. Its hit area is its content rectangle in its own space.
#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
public:
    // Receives the activated item.
    using Callback = std::function<void(Ref* sender)>;
    // Hears every refused item, process-wide (the game plays its "nothing to do" sound there).
    using RefusalHook = std::function<void(MenuItem* item)>;
    static void setRefusalHook(RefusalHook hook);

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    bool init(Callback callback);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getCallback() const { return _callback; }
    // Runs the callback when enabled; the item stays alive during the call.
    virtual void activate();
    // A touch came to the item while it could not act: it says no (the hook hears it; pictured items also
    // shake their head).
    virtual void refuse();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Whether a world point lies in the content rectangle (edges included).
    bool containsWorldPoint(const Vec2& world) const;

protected:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

} // namespace engine
