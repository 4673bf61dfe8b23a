// Textures by full path; each picture is decoded and premultiplied once.
#include "engine/render/TextureCache.h"

#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

namespace {

// The texture of the picture at a full path (one reference for the caller), or nullptr after one log line.
Texture2D* decode(const std::string& key) {
    auto* texture = new Texture2D();
    if (texture->initWithImageFile(key)) {
        texture->setSourceFile(key);
        return texture;
    }
    texture->release();
    return nullptr;
}

// With a worker thread a picture is only measured when asked for, and decoded ahead on the worker before the
// scene showing it comes on (the director waits for that) or when first read: building a scene then costs
// no decoding on the game thread. Run inline, it is decoded at once, as plays on the virtual clock expect.
Texture2D* decodeNowOrAhead(const std::string& key) {
    if (WorkQueue::getInstance().isInline()) return decode(key);
    auto* texture = new Texture2D();
    if (texture->initWithImageFileLater(key)) return texture;
    texture->release();
    return decode(key);
}

} // namespace

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::string key = FileUtils::getInstance().fullPathForFilename(path);
        if (_textures.count(key) || !_prefetching.insert(key).second) continue;
        // The worker hands over a plain pointer, so no reference count is touched from two threads.
        auto decoded = std::make_shared<Texture2D*>(nullptr);
        WorkQueue::getInstance().post([key, decoded] { *decoded = decode(key); },
                                      [this, key, decoded] {
                                          _prefetching.erase(key);
                                          RefPtr<Texture2D> texture = adopt(*decoded);
                                          if (!texture)
                                              _prefetchFailed.insert(key);
                                          else if (!_textures.count(key))
                                              _textures.emplace(key, Entry{texture, ++_asks});
                                      });
    }
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = FileUtils::getInstance().fullPathForFilename(path);
    if (_prefetching.count(key)) WorkQueue::getInstance().finishAll();
    // Its failure is logged already.
    if (_prefetchFailed.erase(key)) return nullptr;
    auto found = _textures.find(key);
    if (found != _textures.end()) {
        found->second.lastAsked = ++_asks;
        return found->second.texture.get();
    }
    RefPtr<Texture2D> texture = adopt(decodeNowOrAhead(key));
    if (!texture) return nullptr;
    return _textures.emplace(key, Entry{texture, ++_asks}).first->second.texture.get();
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto found = _textures.find(FileUtils::getInstance().fullPathForFilename(path));
    return found == _textures.end() ? nullptr : found->second.texture.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(_textures, [texture](const auto& entry) { return entry.second.texture.get() == texture; });
}

void TextureCache::removeIfUnused(const std::string& path) {
    auto found = _textures.find(FileUtils::getInstance().fullPathForFilename(path));
    if (found != _textures.end() && found->second.texture->getReferenceCount() == 1) _textures.erase(found);
}

void TextureCache::removeTextureForKey(const std::string& path) {
    _textures.erase(FileUtils::getInstance().fullPathForFilename(path));
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

void TextureCache::removeUnusedTextures(size_t keepBytes) {
    std::vector<std::map<std::string, Entry>::iterator> unused;
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second.texture->getReferenceCount() == 1) unused.push_back(it);
    std::sort(unused.begin(), unused.end(),
              [](const auto& l, const auto& r) { return l->second.lastAsked > r->second.lastAsked; });
    size_t kept = 0;
    for (const auto& it : unused) {
        const Texture2D& t = *it->second.texture;
        size_t bytes = size_t(t.getStride()) * size_t(t.getPixelsHigh());
        if (kept + bytes <= keepBytes) {
            kept += bytes;
            continue;
        }
        _textures.erase(it);
    }
}

} // namespace engine
