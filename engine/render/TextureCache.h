// Decodes each picture once and shares the texture. Keys are full paths.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <map>
#include <string>

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();
    // The path is resolved with FileUtils. nullptr and one log line naming the file when it cannot be loaded.
    Texture2D* addImage(const std::string& path);
    Texture2D* textureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Nothing to do for CPU textures; kept for the foreground path of the platform layer.
    void reloadAllTextures() {}
    size_t count() const { return _textures.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> _textures;
};

} // namespace engine
