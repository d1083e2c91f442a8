// Particle emitters configured from property-list files (the keys we read
// are listed in docs/particles.md) or in code.
//
// The system starts active: it emits while it is in the running scene, for
// `duration` seconds (-1: until stopSystem), and its particles live on after
// it stops. With autoRemoveOnFinish it removes itself from its parent once it
// is stopped and its last particle has died. Random numbers come from the
// director's random engine, so a seeded run repeats exactly.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;

    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType {
        FREE,      // particles stay where they were emitted in the world
        RELATIVE,  // they stay put in the emitter's parent
        GROUPED,   // they move with the emitter
    };

    // Null (with a log line) when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    // An emitter with room for n particles and default settings (gravity
    // mode, no motion, white dots); configure it with the setters.
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    bool initWithFile(const std::string& plistFile);
    bool initWithTotalParticles(int numberOfParticles);

    // Starts emitting again from the beginning, killing live particles.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return m_active; }
    bool isFull() const { return int(m_particles.size()) >= m_totalParticles; }
    int getParticleCount() const { return int(m_particles.size()); }
    // Particles emitted since the last reset.
    long getEmittedCount() const { return m_emitted; }

    void setAutoRemoveOnFinish(bool on) { m_autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // --- configuration --------------------------------------------------
    int getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(int n);
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getLife() const { return m_life; }
    void setLife(float seconds) { m_life = seconds; }
    float getLifeVar() const { return m_lifeVar; }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    // degrees, counter-clockwise from +x (the particle files' convention)
    float getAngle() const { return m_angle; }
    void setAngle(float degrees) { m_angle = degrees; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    void setSpeedVar(float speed) { m_speedVar = speed; }
    const Vec2& getGravity() const { return m_gravity; }
    void setGravity(const Vec2& g) { m_gravity = g; }
    void setRadialAccel(float a) { m_radialAccel = a; }
    void setRadialAccelVar(float a) { m_radialAccelVar = a; }
    void setTangentialAccel(float a) { m_tangentialAccel = a; }
    void setTangentialAccelVar(float a) { m_tangentialAccelVar = a; }
    const Vec2& getPosVar() const { return m_posVar; }
    void setPosVar(const Vec2& v) { m_posVar = v; }
    void setStartSize(float s) { m_startSize = s; }
    void setStartSizeVar(float s) { m_startSizeVar = s; }
    // -1: the start size
    void setEndSize(float s) { m_endSize = s; }
    void setEndSizeVar(float s) { m_endSizeVar = s; }
    void setStartSpin(float degrees) { m_startSpin = degrees; }
    void setStartSpinVar(float degrees) { m_startSpinVar = degrees; }
    void setEndSpin(float degrees) { m_endSpin = degrees; }
    void setEndSpinVar(float degrees) { m_endSpinVar = degrees; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColor(const Color4F& c) { m_startColor = c; }
    void setStartColorVar(const Color4F& c) { m_startColorVar = c; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColor(const Color4F& c) { m_endColor = c; }
    void setEndColorVar(const Color4F& c) { m_endColorVar = c; }
    Mode getEmitterMode() const { return m_mode; }
    void setEmitterMode(Mode mode) { m_mode = mode; }
    void setStartRadius(float r) { m_startRadius = r; }
    void setStartRadiusVar(float r) { m_startRadiusVar = r; }
    // -1: the start radius
    void setEndRadius(float r) { m_endRadius = r; }
    void setEndRadiusVar(float r) { m_endRadiusVar = r; }
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    void setRotatePerSecondVar(float degrees) { m_rotatePerSecondVar = degrees; }
    PositionType getPositionType() const { return m_positionType; }
    void setPositionType(PositionType type) { m_positionType = type; }
    BlendMode getBlendMode() const { return m_blend; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    // Null draws soft dots of the particles' colours.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // The file the system was made from ("" for code-built ones).
    const std::string& getFileName() const { return m_fileName; }

    // A particle's state, for drawing and for tests.
    struct Particle {
        Vec2 pos;       // relative to the emission origin
        Vec2 startPos;  // the emitter's origin when it was emitted
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const std::vector<Particle>& getParticles() const { return m_particles; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ParticleSystem() = default;
    ~ParticleSystem() override;
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);

    void addParticle();
    void updateParticle(Particle& p, float dt);
    // where new particles are emitted from, per position type
    Vec2 emissionOrigin() const;
    // uniform in [-1, 1] from the director's random engine
    float randomMinus1To1() const;

private:
    std::string m_fileName;
    std::vector<Particle> m_particles;
    int m_totalParticles = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    float m_elapsed = 0;
    double m_emitBudget = 0;  // particles owed to the emission rate
    long m_emitted = 0;

    float m_duration = DURATION_INFINITY;
    float m_emissionRate = 0;
    float m_life = 1, m_lifeVar = 0;
    float m_angle = 90, m_angleVar = 0;
    float m_speed = 0, m_speedVar = 0;
    Vec2 m_gravity;
    float m_radialAccel = 0, m_radialAccelVar = 0;
    float m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    Vec2 m_posVar;
    float m_startSize = 8, m_startSizeVar = 0, m_endSize = -1, m_endSizeVar = 0;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    Color4F m_startColor{1, 1, 1, 1}, m_startColorVar{0, 0, 0, 0};
    Color4F m_endColor{1, 1, 1, 0}, m_endColorVar{0, 0, 0, 0};
    Mode m_mode = Mode::GRAVITY;
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = -1, m_endRadiusVar = 0;
    float m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;
    PositionType m_positionType = PositionType::FREE;
    BlendMode m_blend = BlendMode::Alpha;
    RefPtr<Texture2D> m_texture;

    std::vector<Vertex> m_vertices;  // reused between frames
    std::vector<uint16_t> m_indices;
};

}  // namespace engine
