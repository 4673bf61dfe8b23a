// Textures by full path; each picture is decoded and premultiplied once.
#include "engine/render/TextureCache.h"

#include "engine/base/Director.h"
#include "engine/base/WorkQueue.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

int TextureCache::pictureSetFor(float contentScale) {
    // A scale a rounding error above a whole density (2.0000002) still takes that density's set.
    const int set = int(std::ceil(contentScale - 1e-3f));
    return std::clamp(set, 1, kDensestSet);
}

TextureCache::Source TextureCache::sourceFor(const std::string& path) {
    const FileUtils& files = FileUtils::getInstance();
    const int set = pictureSetFor(Director::getInstance()->getContentScale());
    if (set > 1 && !path.empty() && path[0] != '/') {
        const std::string dense = "x" + std::to_string(set) + "/" + path;
        if (files.isFileExist(dense)) return {files.fullPathForFilename(dense), float(set)};
    }
    return {files.fullPathForFilename(path), 1};
}

namespace {

// The texture of the picture at a full path (one reference for the caller), or nullptr after one log line.
Texture2D* decode(const TextureCache::Source& source) {
    auto* texture = new Texture2D();
    if (texture->initWithImageFile(source.path)) {
        texture->setSourceFile(source.path);
        texture->setContentScale(source.density);
        return texture;
    }
    texture->release();
    return nullptr;
}

// With a worker thread a picture is only measured when asked for, and decoded ahead on the worker before the
// scene showing it comes on (the director waits for that) or when first read: building a scene then costs
// no decoding on the game thread. Run inline, it is decoded at once, as plays on the virtual clock expect.
Texture2D* decodeNowOrAhead(const TextureCache::Source& source) {
    if (WorkQueue::getInstance().isInline()) return decode(source);
    auto* texture = new Texture2D();
    if (texture->initWithImageFileLater(source.path)) {
        texture->setContentScale(source.density);
        return texture;
    }
    texture->release();
    return decode(source);
}

} // namespace

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const Source source = sourceFor(path);
        const std::string& key = source.path;
        if (_textures.count(key) || !_prefetching.insert(key).second) continue;
        // The worker hands over a plain pointer, so no reference count is touched from two threads.
        auto decoded = std::make_shared<Texture2D*>(nullptr);
        WorkQueue::getInstance().post([source, decoded] { *decoded = decode(source); },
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
    const Source source = sourceFor(path);
    const std::string& key = source.path;
    if (_prefetching.count(key)) WorkQueue::getInstance().finishAll();
    // Its failure is logged already.
    if (_prefetchFailed.erase(key)) return nullptr;
    auto found = _textures.find(key);
    if (found != _textures.end()) {
        found->second.lastAsked = ++_asks;
        return found->second.texture.get();
    }
    RefPtr<Texture2D> texture = adopt(decodeNowOrAhead(source));
    if (!texture) return nullptr;
    return _textures.emplace(key, Entry{texture, ++_asks}).first->second.texture.get();
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto found = _textures.find(sourceFor(path).path);
    return found == _textures.end() ? nullptr : found->second.texture.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(_textures, [texture](const auto& entry) { return entry.second.texture.get() == texture; });
}

void TextureCache::removeIfUnused(const std::string& path) {
    auto found = _textures.find(sourceFor(path).path);
    if (found != _textures.end() && found->second.texture->getReferenceCount() == 1) _textures.erase(found);
}

void TextureCache::removeTextureForKey(const std::string& path) {
    _textures.erase(sourceFor(path).path);
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

void TextureCache::removeUnusedTextures(size_t keepBytes) {
    std::vector<std::map<std::string, Entry>::iterator> unused;
    // Erasing from a std::map leaves iterators to other entries valid, so they can be collected
    // here and erased one by one below.
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second.texture->getReferenceCount() == 1) unused.push_back(it);
    std::sort(unused.begin(), unused.end(),
              [](const auto& l, const auto& r) { return l->second.lastAsked > r->second.lastAsked; });
    size_t kept = 0;
    for (const auto& it : unused) {
        const Texture2D& t = *it->second.texture;
        size_t bytes = size_t(t.getStride()) * size_t(t.getPixelsHigh());
        // Newest first, an entry that does not fit is dropped and smaller, older ones may still
        // stay. With room for 10 MB and sizes of 6, 5 and 3 MB, the 6 and the 3 are kept. A limit
        // of 0 drops every unused texture.
        if (kept + bytes <= keepBytes) {
            kept += bytes;
            continue;
        }
        _textures.erase(it);
    }
}

} // namespace engine
