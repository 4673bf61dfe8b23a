// Decodes each picture once and shares the texture. Keys are full paths. Pictures come in sets by density:
// the plain tree at 1 texel per design unit, and "x2/" and "x3/" beside it holding the same names at 2 and 3;
// a picture is read from the set closest above the director's content scale when that set has it, else from
// the plain tree, so a device loads one set.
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
    static constexpr int kDensestSet = 3;

    struct Source {
        std::string path; // full path
        float density = 1;
    };

    static TextureCache& getInstance();
    // The set a content scale needs: the smallest density at or above it, 1 to kDensestSet.
    static int pictureSetFor(float contentScale);
    // Where the picture at `path` is read from at the director's content scale (absolute paths as they are).
    static Source sourceFor(const std::string& path);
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
