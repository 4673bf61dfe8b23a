// A picture stretched to any size by nine slices: the four corners keep their size, the edges stretch along
// one axis and the centre along both. Cap insets are in the source rectangle's pixels: origin = width of the
// left column and height of the top row, size = the stretched centre. Its content size is the preferred size.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Scale9Sprite : public Node {
public:
    // A zero rectangle means the whole picture; zero insets mean a centre of one third on each axis. A
    // picture that cannot be loaded leaves an empty node (the texture cache logs it).
    static Scale9Sprite* create(const std::string& file, const Rect& rect = Rect(),
                                const Rect& capInsets = Rect());
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect(),
                                           const Rect& capInsets = Rect());
    using Node::init;
    bool init(Texture2D* texture, const Rect& rect, const Rect& capInsets);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    Size getOriginalSize() const { return _rect.size; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& f) { _blend = f; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    Rect _capInsets;
    BlendFunc _blend;
};

} // namespace engine
