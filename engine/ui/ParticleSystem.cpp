/*
 * Emits, moves and draws textured particles configured by a plist. init reads the file into
 * _config, loads the texture and starts emission; a file that cannot be read leaves the system
 * inactive. Each update first emits what has fallen due, then ages and moves the live particles,
 * and last may take the finished node off its parent. Particle positions are relative to the node,
 * and draw turns each particle into one tinted square.
 */
#include "engine/ui/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// More particles than this would take the frame's time and memory (a file asking for billions would end the
// game), so a file's count is capped.
constexpr double kMostParticles = 10000;
// GL blend factors are 16-bit enumerants.
constexpr double kMostBlendFactor = 0xFFFF;

float number(const Dictionary& dict, const char* key, float fallback) {
    return static_cast<float>(dict.numberForKey(key, fallback));
}

Color4F color(const Dictionary& dict, const char* key, const Color4F& fallback) {
    const Array* parts = dict.arrayForKey(key);
    // Only an array of exactly four parts counts as a colour; a part that is not a number becomes
    // 0.
    if (!parts || parts->count() != 4) return fallback;
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
        auto* n = dynamic_cast<const Number*>(parts->objectAtIndex(i));
        c[i] = n ? n->floatValue() : 0;
    }
    return Color4F{c[0], c[1], c[2], c[3]};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F varied(const Color4F& base, const Color4F& variance, float r, float g, float b, float a) {
    return Color4F{clamp01(base.r + variance.r * r), clamp01(base.g + variance.g * g),
                   clamp01(base.b + variance.b * b), clamp01(base.a + variance.a * a)};
}

// A blend factor from the file, or `fallback` (and one log line) when the number cannot be one.
unsigned blendFactor(const Dictionary& dict, const char* key, unsigned fallback, const std::string& file) {
    // NaN fails both comparisons and so ends in the fallback as well. The cast is reached only for
    // values that fit.
    const double value = dict.numberForKey(key, fallback);
    if (value >= 0 && value <= kMostBlendFactor) return static_cast<unsigned>(value);
    log("ParticleSystem: %s has %s %g, which is no blend factor", file.c_str(), key, value);
    return fallback;
}

std::string folderOf(const std::string& path) {
    // The slash is kept so that a file name can be appended directly: "fx/fire.plist" gives "fx/",
    // and "fire.plist" gives an empty string.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

bool ParticleSystem::init(const std::string& plistFile) {
    if (!Node::init()) return false;
    _random.seed(Random::arc4random());
    scheduleUpdate();
    Dictionary* dict = Plist::dictionaryFromFile(plistFile);
    if (!dict) return true; // Plist logged why; the system stays finished.
    readConfig(*dict, plistFile);
    loadTexture(*dict, plistFile);
    // Room for the largest count is set aside once, so emitting does not reallocate during play.
    // This needs the capped count from readConfig.
    _particles.reserve(_config.maxParticles);
    _active = true;
    return true;
}

void ParticleSystem::readConfig(const Dictionary& d, const std::string& plistFile) {
    Config& c = _config;
    const double asked = d.numberForKey("maxParticles", c.maxParticles);
    if (asked > kMostParticles)
        log("ParticleSystem: %s asks for %g particles; at most %g are used", plistFile.c_str(), asked,
            kMostParticles);
    // Clamped before the cast, because converting a negative, oversized or NaN double to unsigned
    // is undefined. 25000 becomes 10000 and -5 becomes 0.
    c.maxParticles = static_cast<unsigned>(asked >= 0 ? std::min(asked, kMostParticles) : 0.0); // NaN too
    c.duration = number(d, "duration", c.duration);
    c.life = number(d, "life", c.life);
    c.lifeVariance = number(d, "lifeVariance", c.lifeVariance);
    // Needs maxParticles and life, so both are read before it. This rate replaces particles about
    // as fast as they die: 200 particles living 4 seconds give 50 a second. A life of zero or less
    // gives rate 0 rather than a division by zero.
    const float defaultRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;
    c.emissionRate = number(d, "emissionRate", defaultRate);
    c.positionVariance = Vec2(number(d, "positionVarianceX", 0), number(d, "positionVarianceY", 0));
    c.speed = number(d, "speed", c.speed);
    c.speedVariance = number(d, "speedVariance", c.speedVariance);
    c.angle = number(d, "angle", c.angle);
    c.angleVariance = number(d, "angleVariance", c.angleVariance);
    c.gravity = Vec2(number(d, "gravityX", 0), number(d, "gravityY", 0));
    c.radialAccel = number(d, "radialAccel", c.radialAccel);
    c.radialAccelVariance = number(d, "radialAccelVariance", c.radialAccelVariance);
    c.tangentialAccel = number(d, "tangentialAccel", c.tangentialAccel);
    c.tangentialAccelVariance = number(d, "tangentialAccelVariance", c.tangentialAccelVariance);
    c.startSize = number(d, "startSize", c.startSize);
    c.startSizeVariance = number(d, "startSizeVariance", c.startSizeVariance);
    c.endSize = number(d, "endSize", c.endSize);
    c.endSizeVariance = number(d, "endSizeVariance", c.endSizeVariance);
    c.startSpin = number(d, "startSpin", c.startSpin);
    c.startSpinVariance = number(d, "startSpinVariance", c.startSpinVariance);
    c.endSpin = number(d, "endSpin", c.endSpin);
    c.endSpinVariance = number(d, "endSpinVariance", c.endSpinVariance);
    c.startColor = color(d, "startColor", c.startColor);
    c.startColorVariance = color(d, "startColorVariance", c.startColorVariance);
    c.endColor = color(d, "endColor", c.endColor);
    c.endColorVariance = color(d, "endColorVariance", c.endColorVariance);
    c.blend.src = blendFactor(d, "blendSource", c.blend.src, plistFile);
    c.blend.dst = blendFactor(d, "blendDestination", c.blend.dst, plistFile);
    if (auto* flag = dynamic_cast<const Bool*>(d.objectForKey("autoRemoveOnFinish")))
        _autoRemoveOnFinish = flag->getValue();
}

void ParticleSystem::loadTexture(const Dictionary& d, const std::string& plistFile) {
    const String* name = d.stringForKey("textureFileName");
    if (!name || name->getString().empty()) {
        log("ParticleSystem: %s names no textureFileName; particles are not drawn", plistFile.c_str());
        return;
    }
    const std::string& file = name->getString();
    // A relative name is looked up beside the plist, not in the search paths: with the plist at
    // /data/fx/fire.plist, spark.png becomes /data/fx/spark.png. file[0] exists because empty
    // names returned above.
    const std::string path =
        file[0] == '/' ? file : folderOf(FileUtils::getInstance().fullPathForFilename(plistFile)) + file;
    _texture = TextureCache::getInstance().addImage(path);
}

// Drops the live particles and restarts the clock. The random generator is not reseeded, so the
// next run differs from the last.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Ends emission only; live particles go on moving in update until their time runs out.
void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0;
}

float ParticleSystem::spread() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random);
}

void ParticleSystem::emit() {
    const Config& c = _config;
    Particle p{};
    // The floor keeps the time above zero, since the per-second changes below are divided by it.
    p.timeToLive = std::max(1e-4f, c.life + c.lifeVariance * spread());
    // Drawn in a fixed order (y first, as the desktop compiler has always evaluated the arguments): compilers
    // order arguments differently, and one seed must give the same particles on every platform.
    const float offsetY = spread();
    const float offsetX = spread();
    p.position = Vec2(c.positionVariance.x * offsetX, c.positionVariance.y * offsetY);
    // Each declarator is complete before the next begins, which fixes the order of the draws.
    // Calling spread() inside the arguments of varied would leave it to the compiler.
    const float r = spread(), g = spread(), b = spread(), a = spread();
    const Color4F start = varied(c.startColor, c.startColorVariance, r, g, b, a);
    const float r2 = spread(), g2 = spread(), b2 = spread(), a2 = spread();
    const Color4F end = varied(c.endColor, c.endColorVariance, r2, g2, b2, a2);
    p.color = start;
    // Change per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F{(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                           (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // An end size of exactly -1 means the particle keeps its start size. This path also makes one
    // random draw fewer, which shifts the values of all later draws.
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * spread());
        p.deltaSize = (endSize - p.size) / p.timeToLive;
    }
    p.rotation = c.startSpin + c.startSpinVariance * spread();
    const float endSpin = c.endSpin + c.endSpinVariance * spread();
    p.deltaRotation = (endSpin - p.rotation) / p.timeToLive;
    const float angle = (c.angle + c.angleVariance * spread()) * std::numbers::pi_v<float> / 180;
    const float speed = c.speed + c.speedVariance * spread();
    // The angle is measured from the x axis towards y, so 90 degrees at speed 100 gives about (0,
    // 100). Despite its name, direction holds a velocity, in units per second.
    p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * spread();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * spread();
    _particles.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    const float distance = p.position.length();
    // Unit vector from the node's origin to the particle; at the origin itself it is zero, which
    // avoids dividing by zero. Position (3, 4) gives radial (0.6, 0.8) and tangential (-0.8, 0.6),
    // a quarter turn from it.
    const Vec2 radial = distance > 0 ? p.position / distance : Vec2();
    const Vec2 tangential(-radial.y, radial.x);
    const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _config.gravity;
    // Velocity changes before position, so this step already moves with the new velocity; swapping
    // the two lines would alter the paths.
    p.direction += accel * dt;
    p.position += p.direction * dt;
    p.color = Color4F{p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                      p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (_active && _config.emissionRate > 0) {
        const float interval = 1.0f / _config.emissionRate;
        // Time is saved up only while there is room. A full system would otherwise gather a debt
        // and release it in a burst once particles died.
        if (_particles.size() < _config.maxParticles) _emitCounter += dt;
        // The remainder carries over to the next frame: at 50 a second the interval is 0.02, so a
        // step of 0.05 emits two and keeps about 0.01.
        while (_particles.size() < _config.maxParticles && _emitCounter >= interval) {
            emit();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        // A duration of -1 never stops by itself. The check follows the emission, so the frame
        // that passes the limit still emits.
        if (_config.duration != -1 && _config.duration < _elapsed) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, which is cheap but changes the drawing order. i
            // stays put because the particle moved here has not been aged yet.
            p = _particles.back();
            _particles.pop_back();
        }
    }
    if (_autoRemoveOnFinish && isFinished() && getParent()) {
        // Removal may drop the last reference, so the system holds itself until update returns.
        // This comes last, after all work on the particles.
        RefPtr<ParticleSystem> keepAlive(this);
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture) return;
    const Rect source(Vec2(), _texture->getContentSize());
    for (const Particle& p : _particles) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        const float radians = p.rotation * std::numbers::pi_v<float> / 180;
        const float cs = std::cos(radians), sn = std::sin(radians);
        // Clockwise rotation about the particle's centre, then its position.
        const AffineTransform local{cs, -sn, sn, cs, p.position.x, p.position.y};
        // Clamped before scaling because a value outside 0 to 1 would wrap in a byte; 0.5 becomes
        // 128.
        const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); };
        const Color4B tint{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)};
        const float half = p.size / 2;
        // The whole texture is stretched over a square centred on the particle: size 32 runs from
        // -16 to 16 on both axes, whatever the picture's proportions.
        renderer.drawTexture(_texture.get(), source, Rect(-half, -half, p.size, p.size),
                             nodeToWorld.concat(local), tint, _config.blend);
    }
}

} // namespace engine
