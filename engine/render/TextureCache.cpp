// Textures by full path; each picture is decoded and premultiplied once.
#include "engine/render/TextureCache.h"

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = FileUtils::getInstance().fullPathForFilename(path);
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second.get();
    Image image;
    if (!image.initWithImageFile(key)) return nullptr;
    RefPtr<Texture2D> texture = adopt(new Texture2D());
    if (!texture->initWithImage(&image)) return nullptr;
    return _textures.emplace(key, texture).first->second.get();
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto found = _textures.find(FileUtils::getInstance().fullPathForFilename(path));
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& path) {
    _textures.erase(FileUtils::getInstance().fullPathForFilename(path));
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

} // namespace engine
