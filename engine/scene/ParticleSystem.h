// Gravity-mode particle emitter. Set up from a .plist file (the usual
// emitter dictionary: maxParticles, duration, particleLifespan(+Variance),
// angle(+Variance), speed(+Variance), gravityx/y, radialAcceleration(+Variance),
// tangentialAcceleration(+Variance), startParticleSize(+Variance),
// finishParticleSize(+Variance), rotationStart/End(+Variance),
// start/finishColor{Red,Green,Blue,Alpha}(+Variance), sourcePositionVariancex/y,
// blendFuncDestination (1 = additive), textureFileName) or in code.
// Particles are simulated in update(dt); in Free mode they stay where they were
// born in world space, in Relative mode they follow the emitter.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

enum class PositionType { Free, Relative };

struct ParticleConfig {
    float duration = -1.f;  // seconds; -1 = endless
    int totalParticles = 100;
    float emissionRate = 10.f;  // particles per second
    float life = 1.f, lifeVar = 0.f;
    float angle = 90.f, angleVar = 0.f;  // degrees, counter-clockwise from +x
    float speed = 0.f, speedVar = 0.f;
    Vec2 gravity;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    float startSize = 10.f, startSizeVar = 0.f;
    float endSize = -1.f, endSizeVar = 0.f;  // -1 = same as the start size
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Vec2 posVar;
    PositionType positionType = PositionType::Free;
    bool additive = false;
};

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const ParticleConfig& config, Texture* texture);
    // From a plist in the resources. An unreadable file or missing keys are
    // logged and fall back to the ParticleConfig defaults, so the caller always
    // gets an emitter. The texture is looked up beside the plist.
    static ParticleSystem* createFromFile(const std::string& plistPath);
    // The warm "sun" preset: a glowing, rising burst, endless, additive.
    static ParticleSystem* createSun();

    // Every number an emitter takes from a plist file, each key named once
    // here: a file is read for these and no other, and one that lacks an
    // `expected` key is logged (the default stands in).
    struct PlistNumber {
        const char* key;
        bool expected;
    };
    static const std::vector<PlistNumber>& plistNumbers();

    ParticleConfig& config() { return config_; }
    const ParticleConfig& config() const { return config_; }
    void setTexture(Texture* t);
    Texture* getTexture() const { return texture_.get(); }

    // The setters the game uses; each writes config().
    void setDuration(float d) { config_.duration = d; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return config_.totalParticles; }
    void setEmissionRate(float r) { config_.emissionRate = r; }
    void setLife(float l) { config_.life = l; }
    void setLifeVar(float v) { config_.lifeVar = v; }
    void setAngle(float a) { config_.angle = a; }
    void setAngleVar(float v) { config_.angleVar = v; }
    void setSpeed(float s) { config_.speed = s; }
    void setSpeedVar(float v) { config_.speedVar = v; }
    void setGravity(const Vec2& g) { config_.gravity = g; }
    void setRadialAccel(float a) { config_.radialAccel = a; }
    void setRadialAccelVar(float v) { config_.radialAccelVar = v; }
    void setTangentialAccel(float a) { config_.tangentialAccel = a; }
    void setTangentialAccelVar(float v) { config_.tangentialAccelVar = v; }
    void setStartSize(float s) { config_.startSize = s; }
    void setStartSizeVar(float v) { config_.startSizeVar = v; }
    void setEndSize(float s) { config_.endSize = s; }
    void setEndSizeVar(float v) { config_.endSizeVar = v; }
    void setStartSpin(float s) { config_.startSpin = s; }
    void setStartSpinVar(float v) { config_.startSpinVar = v; }
    void setEndSpin(float s) { config_.endSpin = s; }
    void setEndSpinVar(float v) { config_.endSpinVar = v; }
    void setStartColor(const Color4F& c) { config_.startColor = c; }
    void setStartColorVar(const Color4F& c) { config_.startColorVar = c; }
    void setEndColor(const Color4F& c) { config_.endColor = c; }
    void setEndColorVar(const Color4F& c) { config_.endColorVar = c; }
    void setPosVar(const Vec2& v) { config_.posVar = v; }
    void setPositionType(PositionType t) { config_.positionType = t; }
    void setBlendAdditive(bool a) { config_.additive = a; }
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }

    // Emission stops; live particles finish their lives.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Particles emitted since the last reset, for tests.
    int emittedCount() const { return emitted_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const override;

protected:
    ParticleSystem() = default;
    struct Particle {
        Vec2 pos, start;  // pos relative to the emitter origin (Relative) or world (Free)
        Vec2 dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    ParticleConfig config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0.f;
    float stoppedFor_ = 0.f;  // seconds since emission stopped
    float emitCounter_ = 0.f;
    int emitted_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    bool drewParticles_ = false;            // particles were alive last frame: the frame after must redraw
    RefPtr<Texture> dot_;                   // the soft round dot drawn when there is no texture
    mutable std::vector<Vertex> vertices_;  // scratch for draw(): reused, never read back
    mutable std::vector<int> indices_;
    void emitOne();
    void ensureDot();
    // A frame of a run whose frames nobody sees: only the emitter's time.
    void updateUnseen(float dt);
    // An emitter set to go when it is done leaves its parent.
    void removeWhenDone();
};

}  // namespace eng
