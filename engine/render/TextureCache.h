// Decodes each picture once and shares the texture. Keys are full paths.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();
    // The path is resolved with FileUtils. nullptr and one log line naming the file when it cannot be loaded.
    Texture2D* addImage(const std::string& path);
    // Starts decoding the pictures on the work queue (the first scene's, while the window opens); addImage
    // of one of them waits for it instead of decoding it again. A picture that fails logs when decoded.
    void prefetch(const std::vector<std::string>& paths);
    Texture2D* textureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    // Drops the picture if nothing but the cache holds it.
    void removeIfUnused(const std::string& path);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds, keeping the most recently asked for of them up to
    // `keepBytes` of pixels (the director calls this after a scene change).
    void removeUnusedTextures(size_t keepBytes);
    // Nothing to do for CPU textures; kept for the foreground path of the platform layer.
    void reloadAllTextures() {}
    size_t count() const { return _textures.size(); }

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastAsked = 0;
    };
    std::map<std::string, Entry> _textures;
    std::set<std::string> _prefetching, _prefetchFailed;
    uint64_t _asks = 0;
};

} // namespace engine
