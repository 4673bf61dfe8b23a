// Listener of a GridView: told which data node was tapped and where it sits in the content array.
#pragma once

namespace engine {
class Ref;
}

class GridViewItemClickCallBack {
public:
    virtual ~GridViewItemClickCallBack() = default;
    virtual void onGridItemClick(engine::Ref* item, int index) = 0;
};
