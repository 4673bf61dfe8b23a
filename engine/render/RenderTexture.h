// An offscreen canvas shown through its own sprite. begin()/end() redirect Node::visit() into it.
// A new render texture observes "event_come_to_background" and "event_come_to_foreground" (it keeps a copy of
// its pixels across a pause); its owner may remove those observers.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class Image;
class Renderer;

class RenderTexture : public Node {
public:
    // Transparent black, width × height pixels.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears to a colour (straight components 0..1) outside of begin/end.
    void clear(float r, float g, float b, float a);
    // Clears to transparent as clear(0, 0, 0, 0) does, and the memory of the rows that held anything goes
    // back to the system until drawn on again: for a canvas that is drawn on now and then.
    void clearGivingBackMemory();

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    Renderer* getRenderer() const { return _renderer.get(); }
    // A new image of the pixels (premultiplied, rows top to bottom); the caller owns it (release()).
    RefPtr<Image> newImage() const;
    // The same pixels read where they are, without a copy: the image keeps the texture alive, and nothing
    // may draw into the canvas while the image is used.
    RefPtr<Image> imageInPlace() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    std::unique_ptr<Renderer> _renderer;
    std::vector<uint8_t> _savedPixels;
};

} // namespace engine
