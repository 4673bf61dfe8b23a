// A particle emitter read from a property list (keys and defaults in docs/formats.md). Particles live in the
// system's own space, move under gravity plus radial and tangential acceleration, and are drawn as the
// texture scaled to their size, tinted by their colour, with the file's blend function. Updated every frame
// while on the stage. A file that cannot be read gives a system that has already finished.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

class Dictionary;

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);
    using Node::init;
    bool init(const std::string& plistFile);

    // Emitting: from the start (or resetSystem) until the duration has passed or stopSystem.
    bool isActive() const { return _active; }
    // No longer emitting and every particle has died.
    bool isFinished() const { return !_active && _particles.empty(); }
    void resetSystem();
    void stopSystem();
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    unsigned getParticleCount() const { return static_cast<unsigned>(_particles.size()); }
    unsigned getTotalParticles() const { return _config.maxParticles; }
    float getDuration() const { return _config.duration; }
    float getEmissionRate() const { return _config.emissionRate; }
    Texture2D* getTexture() const { return _texture.get(); }
    const BlendFunc& getBlendFunc() const { return _config.blend; }
    void setBlendFunc(const BlendFunc& f) { _config.blend = f; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Config {
        unsigned maxParticles = 50;
        float duration = -1;
        float emissionRate = 50;
        float life = 1, lifeVariance = 0;
        Vec2 positionVariance;
        float speed = 100, speedVariance = 0;
        float angle = 90, angleVariance = 0;
        Vec2 gravity;
        float radialAccel = 0, radialAccelVariance = 0;
        float tangentialAccel = 0, tangentialAccelVariance = 0;
        float startSize = 32, startSizeVariance = 0;
        float endSize = -1, endSizeVariance = 0;
        float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
        Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
        Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
        BlendFunc blend;
    };
    struct Particle {
        Vec2 position, direction;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    void readConfig(const Dictionary& dict, const std::string& plistFile);
    void loadTexture(const Dictionary& dict, const std::string& plistFile);
    void emit();
    void advance(Particle& p, float dt) const;
    // Uniform in [-1, 1].
    float spread();

    Config _config;
    RefPtr<Texture2D> _texture;
    std::vector<Particle> _particles;
    bool _active = false;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    std::minstd_rand _random;
};

} // namespace engine
