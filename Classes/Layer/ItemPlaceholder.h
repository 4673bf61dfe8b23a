// A soft card in the item row for an item whose pictures are still on their way (the browser fetches a
// girl's clothes while she plays): drawn, so it needs no file, and of the size the item's picture will have.
#pragma once

#include "engine/ui/DrawNode.h"

#include <string>

class ItemPlaceholder : public engine::DrawNode {
public:
    // `icon`: the picture it stands for, whose arrival the row waits for.
    static ItemPlaceholder* create(const engine::Size& size, std::string icon);

    const std::string& getIcon() const { return _icon; }

private:
    void drawCard(const engine::Size& size);

    std::string _icon;
};
