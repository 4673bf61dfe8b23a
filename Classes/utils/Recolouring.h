// Clothes and hair in another colour: a layer picture recoloured by its fabric mask (Content/<category>/0<m>/
// fabric/<layer>.png, docs/formats.md), once per picture and colour, on the work queue or at once, and kept
// while anything shows it.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

class Recolouring {
public:
    struct Request {
        // Paths of the layer picture and its mask, as Util::getContentFilePath gives them.
        std::string picture, mask;
        engine::Color3B drawn, colour;
    };
    // Pictures kept after nothing shows them any more, for a child going back and forth between colours.
    static constexpr size_t kKeptUnused = 24;

    static Recolouring& getInstance();

    // Moves every premultiplied RGBA pixel's colour by its weight (the red byte of the RGBA mask, 0 to 255)
    // times (colour - drawn) / 255, rounded down after adding 127, within the pixel's alpha; alpha stays as
    // it is.
    static void recolour(uint8_t* rgba, const uint8_t* maskRgba, size_t pixels, engine::Color3B drawn,
                         engine::Color3B colour);

    // The recoloured picture if it was made already, else null.
    engine::Texture2D* cached(const Request& request);
    // The recoloured picture, made now when it was not made yet; null (logged) when a file cannot be used.
    engine::Texture2D* now(const Request& request);
    // Makes the picture on the work queue (at once when it was made already) and hands it to `then` on the
    // game thread; null (logged) when a file cannot be used.
    void later(const Request& request, std::function<void(engine::Texture2D*)> then);
    // Forgets every picture (for tests and the engine's reset).
    void clear();
    size_t count() const { return _pictures.size(); }

private:
    static std::string keyOf(const Request& request);
    // The picture and its mask as read from the picture set of the screen's density (resolved on the game
    // thread: the worker only reads the files).
    struct Sources {
        engine::TextureCache::Source picture, mask;
    };
    static Sources sourcesOf(const Request& request);
    // The picture decoded and recoloured (one reference for the caller), or null after one log line; touches
    // no reference count of anything shared, so it runs on the worker.
    static engine::Texture2D* make(const Request& request, const Sources& sources);
    engine::Texture2D* keep(const std::string& key, engine::RefPtr<engine::Texture2D> picture);
    void dropUnused();

    std::map<std::string, engine::RefPtr<engine::Texture2D>> _pictures;
    // Keys, the latest asked for first.
    std::list<std::string> _order;
};
