/*
 * Shifts a picture's colours by its mask and keeps the result in a map from key to texture. Both
 * ways in look in that map first: now() makes a missing picture on the spot, while later() has the
 * work queue make it and stores it in the second callback. The worker sees only a copied request,
 * resolved paths and textures it created itself, so the map and the order list need no lock.
 */
#include "Classes/utils/Recolouring.h"

#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// ⌊t / 255⌋ for the products of a weight and a colour difference.
int floorDiv255(int t) {
    // Plain division rounds towards zero, so the negative side is shifted first: -1 gives -(255 /
    // 255) = -1, not 0.
    return t >= 0 ? t / 255 : -((-t + 254) / 255);
}

} // namespace

Recolouring& Recolouring::getInstance() {
    static Recolouring recolouring;
    return recolouring;
}

void Recolouring::recolour(uint8_t* rgba, const uint8_t* maskRgba, size_t pixels, engine::Color3B drawn,
                           engine::Color3B colour) {
    const int delta[3] = {int(colour.r) - int(drawn.r), int(colour.g) - int(drawn.g),
                          int(colour.b) - int(drawn.b)};
    // A weight of 128 with a difference of -100 gives -12800 + 127 = -12673, floored to -50. The
    // clamp keeps every changed colour at or below alpha, as premultiplied pixels require.
    for (size_t i = 0; i < pixels; ++i, rgba += 4, maskRgba += 4) {
        const int weight = maskRgba[0];
        if (weight == 0) continue;
        const int alpha = rgba[3];
        for (int c = 0; c < 3; ++c)
            rgba[c] = uint8_t(std::clamp(int(rgba[c]) + floorDiv255(weight * delta[c] + 127), 0, alpha));
    }
}

// `mask` and `drawn` are not in the key, so they must be the same in every request for one picture
// and colour.
std::string Recolouring::keyOf(const Request& request) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", request.colour.r, request.colour.g,
                  request.colour.b);
    return request.picture + colour;
}

Recolouring::Sources Recolouring::sourcesOf(const Request& request) {
    return {engine::TextureCache::sourceFor(request.picture), engine::TextureCache::sourceFor(request.mask)};
}

engine::Texture2D* Recolouring::make(const Request& request, const Sources& sources) {
    // New objects only: their counts are their own, so this may run on the worker.
    engine::RefPtr<engine::Texture2D> picture = engine::adopt(new engine::Texture2D());
    engine::RefPtr<engine::Texture2D> mask = engine::adopt(new engine::Texture2D());
    if (!picture->initWithImageFile(sources.picture.path) || !mask->initWithImageFile(sources.mask.path)) {
        engine::log("Recolouring: %s cannot be recoloured, it keeps its colour", request.picture.c_str());
        return nullptr;
    }
    // recolour walks both buffers with one pixel count, so a smaller mask would be read past its
    // end.
    if (mask->getPixelsWide() != picture->getPixelsWide() ||
        mask->getPixelsHigh() != picture->getPixelsHigh()) {
        engine::log("Recolouring: the mask %s is not the size of its picture, which keeps its colour",
                    request.mask.c_str());
        return nullptr;
    }
    picture->setContentScale(sources.picture.density);
    const engine::Texture2D& weights = *mask;
    recolour(picture->getPixels(), weights.getPixels(),
             size_t(picture->getPixelsWide()) * size_t(picture->getPixelsHigh()), request.drawn,
             request.colour);
    // The local RefPtr gives up its reference on return; this extra one is for the caller to
    // adopt.
    picture->retain();
    return picture.get();
}

engine::Texture2D* Recolouring::keep(const std::string& key, engine::RefPtr<engine::Texture2D> picture) {
    if (!picture) return nullptr;
    engine::Texture2D* kept = picture.get();
    _pictures[key] = std::move(picture);
    // Removed first, so a key stands in the list once. At the front, the new picture is the first
    // one dropUnused meets and survives it, which keeps `kept` valid.
    _order.remove(key);
    _order.push_front(key);
    dropUnused();
    return kept;
}

void Recolouring::dropUnused() {
    size_t unused = 0;
    for (auto it = _order.begin(); it != _order.end();) {
        const auto found = _pictures.find(*it);
        // A count of 1 is the map's own reference. Unused pictures are counted from the latest
        // asked for, so the 25th and older ones go.
        const bool shown = found != _pictures.end() && found->second->getReferenceCount() > 1;
        if (shown || ++unused <= kKeptUnused) {
            ++it;
            continue;
        }
        if (found != _pictures.end()) _pictures.erase(found);
        it = _order.erase(it);
    }
}

// The pointer is borrowed: a later keep() may drop the picture unless the receiver holds a
// reference.
engine::Texture2D* Recolouring::cached(const Request& request) {
    const std::string key = keyOf(request);
    const auto found = _pictures.find(key);
    if (found == _pictures.end()) return nullptr;
    _order.remove(key);
    _order.push_front(key);
    return found->second.get();
}

engine::Texture2D* Recolouring::now(const Request& request) {
    if (engine::Texture2D* made = cached(request)) return made;
    return keep(keyOf(request), engine::adopt(make(request, sourcesOf(request))));
}

void Recolouring::later(const Request& request, std::function<void(engine::Texture2D*)> then) {
    if (engine::Texture2D* made = cached(request)) {
        // Here `then` runs before later() returns.
        then(made);
        return;
    }
    // The worker hands over a plain pointer, so no reference count is touched from two threads.
    auto result = std::make_shared<engine::Texture2D*>(nullptr);
    engine::WorkQueue::getInstance().post(
        [request, sources = sourcesOf(request), result] { *result = make(request, sources); },
        [this, request, result, then = std::move(then)] {
            // Adopted before the lookup, so a duplicate is released when this callback ends.
            engine::RefPtr<engine::Texture2D> picture = engine::adopt(*result);
            // Asked for twice before the first was done: one copy is kept.
            engine::Texture2D* kept = cached(request);
            then(kept ? kept : keep(keyOf(request), std::move(picture)));
        });
}

void Recolouring::clear() {
    _pictures.clear();
    _order.clear();
}
