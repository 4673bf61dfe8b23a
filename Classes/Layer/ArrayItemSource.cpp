/*
 * Serves grid items from the stored array; without an array the count is 0, so every index gives
 * null.
 */
#include "Classes/Layer/ArrayItemSource.h"

#include "engine/scene/Node.h"

int ArrayItemSource::count() const {
    return _items ? static_cast<int>(_items->count()) : 0;
}

engine::Node* ArrayItemSource::gridItemNode(int index, engine::Node*) {
    if (index < 0 || index >= count()) return nullptr;
    return dynamic_cast<engine::Node*>(_items->objectAtIndex(static_cast<size_t>(index)));
}
