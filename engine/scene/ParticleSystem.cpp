#include "engine/scene/ParticleSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <typeinfo>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ParticlePlist.h"

namespace eng {

namespace {

// More than this many live particles in one emitter is a broken file, not a
// design: the pool would eat memory for nothing.
constexpr int MAX_PARTICLES = 10000;
constexpr float DEG_TO_RAD = 3.14159265358979f / 180.f;
constexpr const char* DOT_TEXTURE_KEY = "<engine:particle-dot>";
constexpr int DOT_SIZE = 32;

float randMinus1To1() { return Random::looks().next01() * 2.f - 1.f; }

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Rounded to the nearest level (std::lround, without a call into libm for
// each corner of each particle).
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); }

int clampTotal(double n, const char* what) {
    if (!(n >= 0.0) || n > MAX_PARTICLES) {
        int fixed = n > MAX_PARTICLES ? MAX_PARTICLES : 0;
        logError("Particles: %s asks for %g particles, using %d", what, n, fixed);
        return fixed;
    }
    return static_cast<int>(n);
}

Color4F colorWithVariance(const Color4F& c, const Color4F& var) {
    return {clamp01(c.r + var.r * randMinus1To1()), clamp01(c.g + var.g * randMinus1To1()),
            clamp01(c.b + var.b * randMinus1To1()), clamp01(c.a + var.a * randMinus1To1())};
}

// A white disc whose alpha falls off smoothly to the rim: the particle you get
// when nobody gave the emitter a picture.
Texture* dotTexture() {
    TextureCache& cache = TextureCache::instance();
    if (Texture* t = cache.getTextureForKey(DOT_TEXTURE_KEY)) return t;
    DecodedImage img;
    img.width = img.height = DOT_SIZE;
    img.rgba.resize(static_cast<size_t>(DOT_SIZE * DOT_SIZE * 4));
    const float r = DOT_SIZE * 0.5f;
    for (int y = 0; y < DOT_SIZE; ++y) {
        for (int x = 0; x < DOT_SIZE; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - r) / r, dy = (static_cast<float>(y) + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d >= 1.f ? 0.f : (1.f - d) * (1.f - d) * (3.f - 2.f * (1.f - d));
            uint8_t* px = &img.rgba[static_cast<size_t>((y * DOT_SIZE + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            px[3] = toByte(a);
        }
    }
    return cache.addImage(img, DOT_TEXTURE_KEY);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const ParticleConfig& config, Texture* texture) {
    auto* ps = new ParticleSystem();
    ps->init();
    ps->config_ = config;
    ps->config_.totalParticles = clampTotal(config.totalParticles, "an emitter set up in code");
    ps->particles_.reserve(static_cast<size_t>(std::min(ps->config_.totalParticles, 512)));
    ps->setTexture(texture);
    return autoreleased(ps);
}

const std::vector<ParticleSystem::PlistNumber>& ParticleSystem::plistNumbers() {
    static const std::vector<PlistNumber> numbers = {
        {"maxParticles", true},
        {"duration", true},
        {"particleLifespan", true},
        {"particleLifespanVariance", false},
        {"angle", true},
        {"angleVariance", false},
        {"speed", true},
        {"speedVariance", false},
        {"gravityx", true},
        {"gravityy", true},
        {"radialAcceleration", false},
        {"radialAccelVariance", false},
        {"tangentialAcceleration", false},
        {"tangentialAccelVariance", false},
        {"startParticleSize", true},
        {"startParticleSizeVariance", false},
        {"finishParticleSize", true},
        {"finishParticleSizeVariance", false},
        {"rotationStart", false},
        {"rotationStartVariance", false},
        {"rotationEnd", false},
        {"rotationEndVariance", false},
        {"startColorRed", true},
        {"startColorGreen", true},
        {"startColorBlue", true},
        {"startColorAlpha", true},
        {"startColorVarianceRed", false},
        {"startColorVarianceGreen", false},
        {"startColorVarianceBlue", false},
        {"startColorVarianceAlpha", false},
        {"finishColorRed", true},
        {"finishColorGreen", true},
        {"finishColorBlue", true},
        {"finishColorAlpha", true},
        {"finishColorVarianceRed", false},
        {"finishColorVarianceGreen", false},
        {"finishColorVarianceBlue", false},
        {"finishColorVarianceAlpha", false},
        {"sourcePositionVariancex", false},
        {"sourcePositionVariancey", false},
        {"blendFuncDestination", true},
        {"positionType", false},
        {"emissionRate", false},
        {"emitterType", false},
    };
    return numbers;
}

namespace {

// A key the emitter reads is one of its plist numbers.
bool isPlistNumber(const char* key) {
    for (const ParticleSystem::PlistNumber& n : ParticleSystem::plistNumbers())
        if (std::strcmp(n.key, key) == 0) return true;
    return false;
}

// What a plist gave: the emitter's settings, and the picture to load ("" for
// the soft dot), with the file's size and change time when it was read.
struct ReadPlist {
    ParticleConfig config;
    std::string texture;
    int64_t size = -1;
    int64_t changed = 0;
};

ReadPlist readPlist(const std::string& plistPath) {
    ParticlePlist plist;
    ParticleConfig c;  // the defaults stand for anything the file does not say
    ReadPlist out;
    if (plist.load(plistPath)) {
        static const std::vector<std::string> expected = [] {
            std::vector<std::string> keys;
            for (const ParticleSystem::PlistNumber& n : ParticleSystem::plistNumbers())
                if (n.expected) keys.push_back(n.key);
            return keys;
        }();
        std::vector<std::string> lacking = plist.missing(expected);
        if (!lacking.empty()) {
            std::string list;
            for (const std::string& k : lacking) list += (list.empty() ? "" : ", ") + k;
            logInfo("Particles: %s lacks %s; using defaults for them", plistPath.c_str(), list.c_str());
        }
        auto num = [&](const char* key, float fallback) {
            ENG_ASSERT(isPlistNumber(key), "an emitter's plist number missing from plistNumbers()");
            return plist.number(key, fallback);
        };
        if (plist.has("emitterType") && num("emitterType", 0.f) != 0.f)
            logError("Particles: %s is a radius-mode emitter; only gravity mode is supported",
                     plistPath.c_str());

        c.totalParticles =
            clampTotal(num("maxParticles", static_cast<float>(c.totalParticles)), plistPath.c_str());
        c.duration = num("duration", c.duration);
        c.life = num("particleLifespan", c.life);
        c.lifeVar = num("particleLifespanVariance", c.lifeVar);
        c.angle = num("angle", c.angle);
        c.angleVar = num("angleVariance", c.angleVar);
        c.speed = num("speed", c.speed);
        c.speedVar = num("speedVariance", c.speedVar);
        c.gravity = Vec2(num("gravityx", 0.f), num("gravityy", 0.f));
        c.radialAccel = num("radialAcceleration", c.radialAccel);
        c.radialAccelVar = num("radialAccelVariance", c.radialAccelVar);
        c.tangentialAccel = num("tangentialAcceleration", c.tangentialAccel);
        c.tangentialAccelVar = num("tangentialAccelVariance", c.tangentialAccelVar);
        c.startSize = num("startParticleSize", c.startSize);
        c.startSizeVar = num("startParticleSizeVariance", c.startSizeVar);
        c.endSize = num("finishParticleSize", c.endSize);
        c.endSizeVar = num("finishParticleSizeVariance", c.endSizeVar);
        c.startSpin = num("rotationStart", c.startSpin);
        c.startSpinVar = num("rotationStartVariance", c.startSpinVar);
        c.endSpin = num("rotationEnd", c.endSpin);
        c.endSpinVar = num("rotationEndVariance", c.endSpinVar);
        c.startColor = {num("startColorRed", 1.f), num("startColorGreen", 1.f), num("startColorBlue", 1.f),
                        num("startColorAlpha", 1.f)};
        c.startColorVar = {num("startColorVarianceRed", 0.f), num("startColorVarianceGreen", 0.f),
                           num("startColorVarianceBlue", 0.f), num("startColorVarianceAlpha", 0.f)};
        c.endColor = {num("finishColorRed", 1.f), num("finishColorGreen", 1.f), num("finishColorBlue", 1.f),
                      num("finishColorAlpha", 0.f)};
        c.endColorVar = {num("finishColorVarianceRed", 0.f), num("finishColorVarianceGreen", 0.f),
                         num("finishColorVarianceBlue", 0.f), num("finishColorVarianceAlpha", 0.f)};
        c.posVar = Vec2(num("sourcePositionVariancex", 0.f), num("sourcePositionVariancey", 0.f));
        // The usual blend pair: destination GL_ONE (1) is the additive glow.
        c.additive = num("blendFuncDestination", 771.f) == 1.f;
        if (plist.has("positionType")) {
            c.positionType = num("positionType", 0.f) == 0.f ? PositionType::Free : PositionType::Relative;
        }
        // Files spawn totalParticles over one lifetime, so a steady emitter keeps its pool full.
        if (plist.has("emissionRate")) {
            c.emissionRate = num("emissionRate", c.emissionRate);
        } else {
            c.emissionRate = c.life > 0.f ? static_cast<float>(c.totalParticles) / c.life : 0.f;
        }

        std::string name = plist.text("textureFileName");
        if (!name.empty()) {
            std::string beside = name[0] == '/' ? name : directoryOf(plistPath) + name;
            if (Files::exists(beside)) {
                out.texture = beside;
            } else if (Files::exists(name)) {
                out.texture = name;
            } else {
                logError("Particles: texture %s of %s not found; drawing soft dots", name.c_str(),
                         plistPath.c_str());
            }
        }
    } else {
        logError("Particles: %s unusable; the emitter runs on defaults", plistPath.c_str());
    }
    out.config = c;
    return out;
}

// When a plist file was last changed, as the cache compares it.
bool stamp(const std::string& full, int64_t& size, int64_t& changed) {
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) return false;
    size = static_cast<int64_t>(st.st_size);
    changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

ParticleSystem* ParticleSystem::createFromFile(const std::string& plistPath) {
    // A burst on every cleared gem comes from the same file: it is read and
    // parsed once, and again only when it changes.
    static std::map<std::string, ReadPlist> read;
    const std::string full = Files::fullPath(plistPath);
    int64_t size = -1, changed = 0;
    const bool exists = stamp(full, size, changed);
    auto it = read.find(full);
    if (!exists || it == read.end() || it->second.size != size || it->second.changed != changed) {
        ReadPlist fresh = readPlist(plistPath);
        fresh.size = size;
        fresh.changed = changed;
        if (!exists) return create(fresh.config, nullptr);
        it = read.insert_or_assign(full, std::move(fresh)).first;
    }
    Texture* texture =
        it->second.texture.empty() ? nullptr : TextureCache::instance().addImage(it->second.texture);
    return create(it->second.config, texture);
}

ParticleSystem* ParticleSystem::createSun() {
    ParticleConfig c;
    c.totalParticles = 350;
    c.duration = -1.f;
    c.gravity = Vec2(0.f, 15.f);  // a slight lift, so the glow drifts up like heat
    c.angle = 90.f;
    c.angleVar = 360.f;
    c.speed = 20.f;
    c.speedVar = 5.f;
    c.life = 1.f;
    c.lifeVar = 0.5f;
    c.startSize = 30.f;
    c.startSizeVar = 10.f;
    c.endSize = -1.f;
    c.emissionRate = static_cast<float>(c.totalParticles) / c.life;
    c.startColor = {0.76f, 0.25f, 0.12f, 1.f};
    c.startColorVar = {0.f, 0.f, 0.f, 0.f};
    c.endColor = {0.f, 0.f, 0.f, 1.f};
    c.endColorVar = {0.f, 0.f, 0.f, 0.f};
    c.additive = true;
    return create(c, nullptr);
}

void ParticleSystem::setTexture(Texture* t) {
    texture_ = t;
    if (!t) ensureDot();
    Engine::markDirty();
}

void ParticleSystem::ensureDot() {
    if (!dot_) dot_ = dotTexture();
}

void ParticleSystem::setTotalParticles(int n) {
    config_.totalParticles = clampTotal(n, "setTotalParticles");
    if (static_cast<int>(particles_.size()) > config_.totalParticles)
        particles_.resize(static_cast<size_t>(config_.totalParticles));
}

void ParticleSystem::stopSystem() {
    if (active_) stoppedFor_ = 0.f;
    active_ = false;
    emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    emitted_ = 0;
    particles_.clear();
    Engine::markDirty();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!texture_) ensureDot();
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * randMinus1To1());
    p.pos = Vec2(c.posVar.x * randMinus1To1(), c.posVar.y * randMinus1To1());
    // Free particles remember where the emitter was when they were born and
    // stay there in world space; relative ones are carried along.
    p.start = c.positionType == PositionType::Free ? nodeToWorldTransform().apply(Vec2()) : Vec2();

    p.color = colorWithVariance(c.startColor, c.startColorVar);
    Color4F end = colorWithVariance(c.endColor, c.endColorVar);
    float inv = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;
    p.deltaColor = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                    (end.a - p.color.a) * inv};

    p.size = std::max(0.f, c.startSize + c.startSizeVar * randMinus1To1());
    if (c.endSize < 0.f) {
        p.deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, c.endSize + c.endSizeVar * randMinus1To1());
        p.deltaSize = (endSize - p.size) * inv;
    }

    p.rotation = c.startSpin + c.startSpinVar * randMinus1To1();
    float endSpin = c.endSpin + c.endSpinVar * randMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) * inv;

    float a = (c.angle + c.angleVar * randMinus1To1()) * DEG_TO_RAD;
    float speed = c.speed + c.speedVar * randMinus1To1();
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVar * randMinus1To1();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randMinus1To1();

    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::update(float dt) {
    if (!Engine::instance().isSceneDrawn()) {
        updateUnseen(dt);
        return;
    }
    const int total = config_.totalParticles;
    if (active_) {
        // Emit for the part of this frame that lies inside the duration, so a
        // burst of N at N/D per second over D seconds gives exactly N.
        float span = dt;
        if (config_.duration >= 0.f) span = std::max(0.f, std::min(dt, config_.duration - elapsed_));
        if (config_.emissionRate > 0.f && static_cast<int>(particles_.size()) < total) {
            emitCounter_ += span * config_.emissionRate;
            // More than the pool has room for would be dropped below anyway; a
            // rate from a file can make the count larger than any int.
            const float room = static_cast<float>(total - static_cast<int>(particles_.size()));
            if (!(emitCounter_ < room + 1.f)) emitCounter_ = room;
            // The small slack absorbs float drift of the fixed steps (0.02 * 100 is 1.9999...).
            int n = static_cast<int>(std::floor(emitCounter_ + 1e-3f));
            emitCounter_ -= static_cast<float>(n);
            // What does not fit in a full pool is dropped, not banked for later.
            while (n-- > 0 && static_cast<int>(particles_.size()) < total) emitOne();
        }
        elapsed_ += dt;
        if (config_.duration >= 0.f && elapsed_ >= config_.duration - 1e-5f) stopSystem();
    }

    const Vec2 gravity = config_.gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 1e-6f) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial = (p.pos.x != 0.f || p.pos.y != 0.f) ? p.pos.normalized() : Vec2();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    bool alive = !particles_.empty();
    if (alive || drewParticles_) Engine::markDirty();
    drewParticles_ = alive;
    if (!active_ && !alive) removeWhenDone();
}

void ParticleSystem::updateUnseen(float dt) {
    // Nobody sees this run's frames (an unpaced headless run): no particle is
    // made, only the emitter's time runs, so that it stops on time and leaves
    // when its longest-lived particle would have died.
    particles_.clear();
    if (active_) {
        elapsed_ += dt;
        if (config_.duration >= 0.f && elapsed_ >= config_.duration - 1e-5f) stopSystem();
        return;
    }
    stoppedFor_ += dt;
    if (stoppedFor_ >= config_.life + std::fabs(config_.lifeVar)) removeWhenDone();
}

void ParticleSystem::removeWhenDone() {
    if (!autoRemove_ || !getParent()) return;
    // Keep this node alive to the end of the frame: the parent may hold
    // the last reference, and we are still inside our own update.
    retain();
    unscheduleUpdate();
    removeFromParent();
    autorelease();
}

void ParticleSystem::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {
    // A headless run's renderer throws every triangle away: building them
    // would be most of a headless frame once a few emitters run. (A renderer
    // made from it, such as a test's recorder, still gets them.)
    if (particles_.empty() || typeid(r) == typeid(NullRenderer)) return;
    Texture* tex = texture_ ? texture_.get() : dot_.get();
    const Color3B& tint = getColor();
    const float tr = tint.r / 255.f, tg = tint.g / 255.f, tb = tint.b / 255.f;
    // Free particles were placed against the emitter's world origin at birth.
    const Vec2 origin = nodeToWorld.apply(Vec2());
    const bool free = config_.positionType == PositionType::Free;

    // An emitter spread wider than its clip (the experience bar's stars
    // along the whole bar) builds only the particles that can show.
    Rect area;
    const bool clipped = r.clipArea(area);
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        if (p.size <= 0.f) continue;
        const Vec2 shift = free ? p.start - origin : Vec2();
        const float h = p.size * 0.5f;
        const float rad = p.rotation * DEG_TO_RAD;  // clockwise, like node rotation
        // Most emitters never turn their particles: no trigonometry for them.
        const float cs = rad == 0.f ? 1.f : std::cos(rad), sn = rad == 0.f ? 0.f : std::sin(rad);
        // Corners top-left, top-right, bottom-left, bottom-right.
        const float cx[4] = {-h, h, -h, h}, cy[4] = {h, h, -h, -h};
        const float u[4] = {0.f, 1.f, 0.f, 1.f}, v[4] = {0.f, 0.f, 1.f, 1.f};
        Vec2 w[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 local(p.pos.x + cx[k] * cs + cy[k] * sn, p.pos.y - cx[k] * sn + cy[k] * cs);
            w[k] = nodeToWorld.apply(local) + shift;
        }
        if (clipped) {
            float x0 = w[0].x, x1 = w[0].x, y0 = w[0].y, y1 = w[0].y;
            for (int k = 1; k < 4; ++k) {
                x0 = std::min(x0, w[k].x), x1 = std::max(x1, w[k].x);
                y0 = std::min(y0, w[k].y), y1 = std::max(y1, w[k].y);
            }
            if (x1 < area.minX() || x0 > area.maxX() || y1 < area.minY() || y0 > area.maxY()) continue;
        }
        const uint8_t cr = toByte(p.color.r * tr), cg = toByte(p.color.g * tg), cb = toByte(p.color.b * tb);
        const uint8_t ca = toByte(p.color.a * opacity);
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) vertices_.push_back(Vertex{w[k].x, w[k].y, cr, cg, cb, ca, u[k], v[k]});
        const int quad[6] = {0, 1, 2, 2, 1, 3};
        for (int q : quad) indices_.push_back(base + q);
    }
    if (vertices_.empty()) return;
    r.drawTriangles(tex, config_.additive ? BlendMode::Additive : BlendMode::Normal, vertices_.data(),
                    static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace eng
