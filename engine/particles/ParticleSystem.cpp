/*
 * Simulates and draws a particle emitter configured from a property-list file or in code. Once
 * onEnter has scheduled it, update turns elapsed time into whole particles through addParticle,
 * then ages the live ones, moving each with updateParticle or removing it. addParticle draws a
 * particle's random values once and stores changes per second, so later steps only add rate times
 * dt. draw turns the survivors into textured quads. emissionOrigin and draw must agree on the
 * space each position type uses, because one records the start point and the other maps it back.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/particles/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FixedAssetCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// A file may ask for no more live particles than this: its capacity is
// allocated up front, and a stray digit must not ask for gigabytes.
constexpr int kMaxParticlesFromFile = 10000;

// Drawn for particles without a texture: a white dot fading out to its rim,
// tinted by each particle's colour.
Texture2D* softDotTexture() {
    // Built on first use and then shared by every system without a texture of its own.
    static RefPtr<Texture2D> dot;
    if (!dot) {
        const int n = 32;
        std::vector<uint8_t> rgba(size_t(n * n * 4), 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Sampling texel centres maps 0..31 to -0.96875..0.96875, which keeps the dot
                // symmetric.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float fall = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                // Only alpha varies. Squaring softens the rim: next to the centre (x = y = 15)
                // fall is about 0.956 and alpha 233, while the corners lie beyond distance 1 and
                // get 0.
                rgba[size_t((y * n + x) * 4 + 3)] = uint8_t(std::lround(fall * fall * 255));
            }
        dot = Texture2D::createWithPixels(n, n, std::move(rgba), "");
    }
    return dot.get();
}

// Keeps the slash, so a name can be appended directly: "fx/fire.plist" gives "fx/". Without a
// slash the result is empty and the name stands alone.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

Color4F clampColor(const Color4F& c) {
    return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f)};
}

Color4F readColor(const PropertyDict& d, const std::string& prefix, const Color4F& fallback) {
    return {propertyFloat(d, prefix + "Red", fallback.r), propertyFloat(d, prefix + "Green", fallback.g),
            propertyFloat(d, prefix + "Blue", fallback.b), propertyFloat(d, prefix + "Alpha", fallback.a)};
}

// the particle files give blend factors as GL enums: 1 is ONE
constexpr int kBlendOne = 1;

}  // namespace

// When loading fails the caller gets null, and the object is left to the autorelease pool.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* p = createAutoreleased<ParticleSystem>();
    return p && p->initWithFile(plistFile) ? p : nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    ParticleSystem* p = createAutoreleased<ParticleSystem>();
    return p && p->initWithTotalParticles(numberOfParticles) ? p : nullptr;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init()) return false;
    setTotalParticles(numberOfParticles);
    // At this rate births balance deaths when the system is full: 100 particles living 2 seconds
    // need 50 a second. A zero life gives rate 0, so nothing is emitted.
    m_emissionRate = m_life > 0 ? float(m_totalParticles) / m_life : 0;
    m_active = true;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string reason;
    // Static, so all systems share the parsed dictionaries; it is read through a const pointer and
    // must not be altered per system.
    static FixedAssetCache<PropertyDict> parsed;
    const std::shared_ptr<const PropertyDict> read = parsed.get(plistFile, [&](PropertyDict& out) {
        if (!files->isFileExist(plistFile)) reason = "file not found";
        else if (!parsePropertyListDict(files->getStringFromFile(plistFile), out, reason)) reason = "malformed: " + reason;
        return reason.empty();
    });
    const PropertyDict& d = *read;
    // Kept outside the lambda so that it does not depend on the file being parsed in this call. A
    // missing key counts as 0 and is refused.
    if (reason.empty() && propertyInt(d, "maxParticles", 0) <= 0) reason = "maxParticles must be above 0";
    if (!reason.empty()) {
        log("ParticleSystem: cannot load %s: %s", plistFile.c_str(), reason.c_str());
        return false;
    }
    int capacity = propertyInt(d, "maxParticles", 1);
    if (capacity > kMaxParticlesFromFile) {
        log("ParticleSystem: %s asks for %d particles; at most %d are kept", plistFile.c_str(), capacity,
            kMaxParticlesFromFile);
        capacity = kMaxParticlesFromFile;
    }
    // Must precede the settings below: it sizes the particle storage and sets a default emission
    // rate, which the file's values then replace.
    if (!initWithTotalParticles(capacity)) return false;
    m_fileName = plistFile;

    m_duration = propertyFloat(d, "duration", DURATION_INFINITY);
    if (m_duration < 0) m_duration = DURATION_INFINITY;
    m_life = std::max(0.f, propertyFloat(d, "particleLifespan", 1));
    m_lifeVar = propertyFloat(d, "particleLifespanVariance", 0);
    // Needs m_life from the file, read just above. Without an explicit rate, the one that keeps
    // the system full is used.
    m_emissionRate = propertyFloat(d, "emissionRate", m_life > 0 ? float(m_totalParticles) / m_life : 0);
    m_angle = propertyFloat(d, "angle", 90);
    m_angleVar = propertyFloat(d, "angleVariance", 0);
    m_speed = propertyFloat(d, "speed", 0);
    m_speedVar = propertyFloat(d, "speedVariance", 0);
    m_gravity = Vec2(propertyFloat(d, "gravityx", 0), propertyFloat(d, "gravityy", 0));
    m_radialAccel = propertyFloat(d, "radialAcceleration", 0);
    m_radialAccelVar = propertyFloat(d, "radialAccelVariance", 0);
    m_tangentialAccel = propertyFloat(d, "tangentialAcceleration", 0);
    m_tangentialAccelVar = propertyFloat(d, "tangentialAccelVariance", 0);
    m_posVar = Vec2(propertyFloat(d, "sourcePositionVariancex", 0), propertyFloat(d, "sourcePositionVariancey", 0));
    m_startSize = propertyFloat(d, "startParticleSize", 8);
    m_startSizeVar = propertyFloat(d, "startParticleSizeVariance", 0);
    // The negative default means "no end size": addParticle then computes no size change.
    m_endSize = propertyFloat(d, "finishParticleSize", -1);
    m_endSizeVar = propertyFloat(d, "finishParticleSizeVariance", 0);
    m_startSpin = propertyFloat(d, "rotationStart", 0);
    m_startSpinVar = propertyFloat(d, "rotationStartVariance", 0);
    // Defaults to the start angle, so a file giving only rotationStart, without variances, gets
    // particles that do not turn.
    m_endSpin = propertyFloat(d, "rotationEnd", m_startSpin);
    m_endSpinVar = propertyFloat(d, "rotationEndVariance", 0);
    m_startColor = readColor(d, "startColor", Color4F(1, 1, 1, 1));
    m_startColorVar = readColor(d, "startColorVariance", Color4F(0, 0, 0, 0));
    m_endColor = readColor(d, "finishColor", Color4F(1, 1, 1, 0));
    m_endColorVar = readColor(d, "finishColorVariance", Color4F(0, 0, 0, 0));
    // Only the destination factor is looked at; any value but 1 selects Alpha.
    m_blend = propertyInt(d, "blendFuncDestination", 771) == kBlendOne ? BlendMode::Additive : BlendMode::Alpha;
    m_mode = propertyInt(d, "emitterType", 0) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    // Particles start at maxRadius and travel to minRadius, so a file with only maxRadius set
    // draws them in to the centre.
    m_startRadius = propertyFloat(d, "maxRadius", 0);
    m_startRadiusVar = propertyFloat(d, "maxRadiusVariance", 0);
    m_endRadius = propertyFloat(d, "minRadius", 0);
    m_endRadiusVar = propertyFloat(d, "minRadiusVariance", 0);
    m_rotatePerSecond = propertyFloat(d, "rotatePerSecond", 0);
    m_rotatePerSecondVar = propertyFloat(d, "rotatePerSecondVariance", 0);
    switch (propertyInt(d, "positionType", 0)) {
        case 1: m_positionType = PositionType::RELATIVE; break;
        case 2: m_positionType = PositionType::GROUPED; break;
        default: m_positionType = PositionType::FREE; break;
    }

    std::string texture = propertyString(d, "textureFileName");
    if (!texture.empty()) {
        std::string beside = folderOf(plistFile) + texture;
        // A texture beside the particle file wins over one found under the bare name. If neither
        // exists the path is empty and the null texture makes draw use the soft dot.
        std::string path = files->isFileExist(beside) ? beside : files->isFileExist(texture) ? texture : "";
        Texture2D* t = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
        if (!t) log("ParticleSystem: %s: texture %s not found; drawing dots", plistFile.c_str(), texture.c_str());
        setTexture(t);
    }
    return true;
}

// Shrinking discards live particles from the end of the vector, which need not be the oldest,
// since update fills gaps from the back. Reserving up front spares emission any reallocation. The
// emission rate is left as it was.
void ParticleSystem::setTotalParticles(int n) {
    m_totalParticles = std::max(0, n);
    if (int(m_particles.size()) > m_totalParticles) m_particles.resize(size_t(m_totalParticles));
    m_particles.reserve(size_t(m_totalParticles));
}

void ParticleSystem::setTexture(Texture2D* texture) { m_texture = texture; }

// Starts over at once, dropping the live particles; stopSystem instead only ends emission and lets
// them live out their time.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitBudget = 0;
    m_emitted = 0;
    m_particles.clear();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitBudget = 0;
}

// The lowest generator value gives -1 and the highest 1. The engine is the director's, so adding
// or removing a draw shifts the numbers every later user of it gets.
float ParticleSystem::randomMinus1To1() const {
    std::mt19937& rng = Director::getInstance()->getRandomEngine();
    // the mapping is ours rather than a library distribution, so every
    // platform draws the same numbers from the same seed
    return float(double(rng()) / double(std::mt19937::max()) * 2.0 - 1.0);
}

// FREE records a world position, so particles stay behind when the emitter moves. RELATIVE records
// a position in the parent's space, so they follow the parent but not the emitter. GROUPED needs
// no origin, as its particles move with the emitter.
Vec2 ParticleSystem::emissionOrigin() const {
    switch (m_positionType) {
        case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE: return getPosition();
        case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

// Does not check the capacity; update calls it only while isFull() is false.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, m_life + m_lifeVar * randomMinus1To1());
    // Divisor for the rates below, kept above zero for particles with no life. Their timeToLive
    // stays 0, so update removes them in the same call.
    const float life = std::max(p.timeToLive, 1e-6f);
    p.pos = Vec2(m_posVar.x * randomMinus1To1(), m_posVar.y * randomMinus1To1());
    p.startPos = emissionOrigin();

    Color4F start{m_startColor.r + m_startColorVar.r * randomMinus1To1(),
                  m_startColor.g + m_startColorVar.g * randomMinus1To1(),
                  m_startColor.b + m_startColorVar.b * randomMinus1To1(),
                  m_startColor.a + m_startColorVar.a * randomMinus1To1()};
    Color4F end{m_endColor.r + m_endColorVar.r * randomMinus1To1(), m_endColor.g + m_endColorVar.g * randomMinus1To1(),
                m_endColor.b + m_endColorVar.b * randomMinus1To1(), m_endColor.a + m_endColorVar.a * randomMinus1To1()};
    // Clamped before the rates are taken, so the fade runs evenly between colours that can be
    // shown. Alpha going from 1 to 0 over 2 seconds gives -0.5 a second.
    start = clampColor(start);
    end = clampColor(end);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.f, m_startSize + m_startSizeVar * randomMinus1To1());
    // With a negative m_endSize, deltaSize is left as Particle initialises it.
    if (m_endSize >= 0) {
        float endSize = std::max(0.f, m_endSize + m_endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = m_startSpin + m_startSpinVar * randomMinus1To1();
    float endSpin = m_endSpin + m_endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) / life;

    float angle = degreesToRadians(m_angle + m_angleVar * randomMinus1To1());
    if (m_mode == Mode::GRAVITY) {
        float speed = m_speed + m_speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
    } else {
        p.radius = m_startRadius + m_startRadiusVar * randomMinus1To1();
        p.angle = angle;
        // Converted here once, because updateParticle adds it to an angle in radians.
        p.degreesPerSecond = degreesToRadians(m_rotatePerSecond + m_rotatePerSecondVar * randomMinus1To1());
        if (m_endRadius >= 0) {
            float endRadius = m_endRadius + m_endRadiusVar * randomMinus1To1();
            p.deltaRadius = (endRadius - p.radius) / life;
        }
        // Replaces the random offset set above: in this mode the position follows from angle and
        // radius alone. The minus signs put angle 0 with radius 10 at (-10, 0). updateParticle
        // repeats the formula, so change both together.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    m_particles.push_back(p);
    ++m_emitted;
}

void ParticleSystem::updateParticle(Particle& p, float dt) {
    if (m_mode == Mode::GRAVITY) {
        // Points away from the particle's start point. Exactly on it there is no direction to
        // normalise, so only gravity acts.
        Vec2 radial = p.pos.lengthSquared() > 0 ? p.pos.getNormalized() : Vec2();
        // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1), scaled
        // by the tangential acceleration.
        Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        Vec2 accel = radial * p.radialAccel + tangential + m_gravity;
        // Velocity changes first, so the move below already uses the new one; swapping the two
        // lines would alter every path.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.color = clampColor(p.color);
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Also keeps the bounds of the clamp below in order, which std::clamp requires.
    if (dt < 0) dt = 0;
    if (m_active) {
        float emitTime = dt;
        // The last step emits only for the time left: with duration 1, elapsed 0.9 and dt 0.25, it
        // counts 0.1 seconds.
        if (m_duration >= 0) emitTime = std::clamp(m_duration - m_elapsed, 0.f, dt);
        if (!isFull() && m_emissionRate > 0) {
            // Fractions carry over between frames. At 10 a second and dt 0.016 each frame adds
            // 0.16, so the first particle comes on the seventh frame and 0.12 remains.
            m_emitBudget += double(emitTime) * m_emissionRate;
            // a whole particle owed up to float rounding is owed
            double whole = std::round(m_emitBudget);
            if (std::fabs(m_emitBudget - whole) < 1e-6) m_emitBudget = whole;
        }
        while (m_emitBudget >= 1 && !isFull()) {
            addParticle();
            m_emitBudget -= 1;
        }
        // Drops the backlog of a full system, so that freed places are not filled in a burst. A
        // budget of 50 with room for 10 would leave 40; it is cut to 1.
        if (isFull()) m_emitBudget = std::min(m_emitBudget, 1.0);
        m_elapsed += dt;
        if (m_duration >= 0 && m_elapsed >= m_duration) stopSystem();
    }

    // Runs after emission, so new particles already age by dt here, and places freed now are
    // filled no sooner than the next update.
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            updateParticle(p, dt);
            ++i;
        } else {
            // The last particle takes the dead one's place and i stays put, so the moved one is
            // still aged in this pass. Order in the vector is therefore not order of birth.
            p = m_particles.back();
            m_particles.pop_back();
        }
    }

    // Waits until the last particle has died, so a stopped effect fades out instead of vanishing.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent()) {
        // removal may free us: nothing may touch members afterwards
        RefPtr<ParticleSystem> keep(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || m_particles.empty()) return;
    const Texture2D* texture = m_texture ? m_texture.get() : softDotTexture();
    // particles of the free and relative kinds live in another space than
    // the emitter's content: map their centres from there
    AffineTransform centreSpace = transform;
    if (m_positionType == PositionType::FREE) centreSpace = AffineTransform::IDENTITY;
    // Undoing the emitter's own transform leaves the parent's, the space in which emissionOrigin
    // recorded the start.
    if (m_positionType == PositionType::RELATIVE) centreSpace = transform * getNodeToParentTransform().inverse();
    const uint8_t opacity = getDisplayedOpacity();
    const Color3B tint = getDisplayedColor();

    // at most 16384 quads per call, so indices fit in 16 bits
    const size_t kBatch = 16384;
    for (size_t first = 0; first < m_particles.size(); first += kBatch) {
        size_t count = std::min(kBatch, m_particles.size() - first);
        m_vertices.resize(count * 4);
        m_indices.resize(count * 6);
        for (size_t i = 0; i < count; ++i) {
            const Particle& p = m_particles[first + i];
            Vec2 centre = centreSpace.apply(p.startPos + p.pos);
            if (m_positionType == PositionType::GROUPED) centre = transform.apply(p.pos);
            // the quad keeps the emitter's scale and rotation
            AffineTransform quad = transform * AffineTransform::rotationDegrees(p.rotation);
            // Only the translation is replaced; corners are still scaled and turned around the
            // particle's centre.
            quad.tx = centre.x;
            quad.ty = centre.y;
            float h = p.size * 0.5f;
            Color4B c = p.color.toColor4B();
            // Integer scaling in which 255 changes nothing: 200 with a tint of 128 gives 100.
            c.r = uint8_t(c.r * tint.r / 255);
            c.g = uint8_t(c.g * tint.g / 255);
            c.b = uint8_t(c.b * tint.b / 255);
            c.a = uint8_t(c.a * opacity / 255);
            const Vec2 corners[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
            // v runs against y, so the corners at -h take v = 1 and those at +h take v = 0.
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            for (int k = 0; k < 4; ++k) {
                Vertex& v = m_vertices[i * 4 + size_t(k)];
                Vec2 pt = quad.apply(corners[k]);
                v.x = pt.x;
                v.y = pt.y;
                v.u = uv[k][0];
                v.v = uv[k][1];
                v.color = c;
            }
            // Indices restart with each batch. The last quad of a full one starts at 65532 and
            // ends at 65535, the largest 16-bit value.
            uint16_t b = uint16_t(i * 4);
            // Two triangles sharing the diagonal between corners 1 and 2, both wound the same way.
            const uint16_t idx[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)};
            std::copy(idx, idx + 6, m_indices.begin() + std::ptrdiff_t(i * 6));
        }
        renderer->drawTriangles(texture, m_vertices.data(), m_vertices.size(), m_indices.data(), m_indices.size(),
                                m_blend);
    }
}

}  // namespace engine
