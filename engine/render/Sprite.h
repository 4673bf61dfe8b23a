// A textured rectangle. Its content size is its texture rectangle's size; the default anchor is the centre.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    // nullptr when the picture cannot be loaded (TextureCache logs it).
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithFile(const std::string& path);

    // Also resets the texture rectangle to the whole texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // In the texture's units (its content size: texels divided by its content scale), top-left origin; also
    // sets the content size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    void setFlipX(bool f) { _flipX = f; }
    void setFlipY(bool f) { _flipY = f; }
    bool isFlipX() const { return _flipX; }
    bool isFlipY() const { return _flipY; }
    void setBlendFunc(const BlendFunc& f) { _blend = f; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // Draws only the part of the texture rectangle inside `within` (the texture's units, top-left origin),
    // where draw() would put it.
    void drawPart(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& within);
    // Draws `count` copies of this parentless sprite at positions evenly spaced from `first` to `last` as the
    // renderer's stamp run; false (nothing drawn) where it cannot: stretched unevenly, turned, flipped,
    // part of a texture.
    bool drawStampRun(Renderer& renderer, const Vec2& first, const Vec2& last, int count);

protected:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _flipX = false, _flipY = false;
    BlendFunc _blend;
};

} // namespace engine
