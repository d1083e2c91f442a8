#include "battle/entity/Entity.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "battle/BattleWorld.h"
#include "battle/entity/CollisionDetector.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"

using namespace engine;

namespace {
constexpr double kPiD = 3.14159265358979323846;
constexpr float kDegToRadF = static_cast<float>(kPiD / 180.0);

// The box of a w x h rectangle centred at (cx, cy) turned by |cos|, |sin|,
// widened by a point plus a little of its distance from the origin: the
// exact test works in another frame in single precision, and a pair it
// calls touching must not be rejected here.
Entity::WorldBox turnedBox(float cx, float cy, float hw, float hh, float cs, float sn) {
    const float ex = cs * hw + sn * hh, ey = sn * hw + cs * hh;
    const float slack = 1.f + 1e-5f * (std::fabs(cx) + std::fabs(cy) + ex + ey);
    // a shape at infinity (or NaN) is left to the exact test, which decides it as before
    if (!std::isfinite(slack)) {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {-inf, -inf, inf, inf};
    }
    return {cx - ex - slack, cy - ey - slack, cx + ex + slack, cy + ey + slack};
}

// A rectangle the attack tests skip.
bool emptyRect(const Rect& r) { return r.size.width == 0 || r.size.height == 0; }
}  // namespace

Entity::Entity() = default;
Entity::~Entity() = default;

ui::LoadingBar* Entity::getHealthBar() const { return m_healthBar.get(); }
Sprite* Entity::getHealthBarBackground() const { return m_healthBarBg.get(); }

float Entity::bloodPercent() const {
    // a bar without a maximum shows empty rather than dividing by zero
    if (!(m_maxBlood > 0)) return 0.f;
    return static_cast<float>(double(m_iHP) * 100.0 / double(m_maxBlood));
}

void Entity::initBlood(int hp, bool show, Vec2 barPos) {
    m_iHP = hp;
    m_maxBlood = static_cast<float>(hp);
    m_isBloodShow = show;
    if (!show) return;
    if (!m_healthBar) {
        m_healthBar = ui::LoadingBar::create(m_healthBarImage, ui::TextureResType::PLIST, bloodPercent());
        m_healthBar->setDirection(ui::LoadingBar::Direction::LEFT);
        m_healthBar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        m_healthBar->setPosition(barPos);
        m_healthBar->setVisible(true);
        addChild(m_healthBar, 100);
        m_healthBarBg = Sprite::createWithSpriteFrameName("hpBarBg_1.png");
        m_healthBarBg->setPosition(barPos);
        addChild(m_healthBarBg, 99);
    } else {
        // an entity handed out again starts with a full bar, shown
        m_healthBar->setPercent(bloodPercent());
        m_healthBar->setVisible(true);
        if (m_healthBarBg) m_healthBarBg->setVisible(true);
    }
    m_isBloodShowing = false;
}

void Entity::freshBlood(int hp) {
    m_iHP = hp;
    if (!m_isBloodShow || !m_healthBar) return;
    if (!m_isBloodShowing) {
        m_healthBar->setVisible(true);
        if (m_healthBarBg) m_healthBarBg->setVisible(true);
        m_isBloodShowing = true;
    }
    m_healthBar->setPercent(bloodPercent());
}

void Entity::attackedBy(int damage) {
    // in 64 bits: a huge damage or heal must not overflow the hit points
    long long hp = static_cast<long long>(m_iHP) - damage;
    hp = std::min(hp, static_cast<long long>(static_cast<int>(m_maxBlood)));
    hp = std::max(hp, static_cast<long long>(INT_MIN));
    freshBlood(static_cast<int>(hp));
}

int Entity::attackedBy(Entity* from, int damage) {
    if (damage < 1 && from) damage = from->getAttNum();
    attackedBy(damage);
    return 0;
}

Vec2 Entity::getWorldPosition() const {
    Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

bool Entity::getAttackBounds(const Vec2& worldPos, WorldBox& box) const {
    const Rect act = getActRect();
    if (!getisActiveCol() || emptyRect(act)) return false;
    const float angle = getActAngle() * kDegToRadF;
    const float sn = std::sin(angle), cs = std::cos(angle);
    const float hw = std::fabs(act.size.width) * 0.5f, hh = std::fabs(act.size.height) * 0.5f;
    const float cx = worldPos.x + act.origin.x + act.size.width * 0.5f;
    const float cy = worldPos.y + act.origin.y + act.size.height * 0.5f;
    // turned about the centre
    box = turnedBox(cx, cy, hw, hh, std::fabs(cs), std::fabs(sn));
    // turned clockwise about the bottom centre: the centre swings to
    // root + (h/2 sin, h/2 cos)
    const float half = act.size.height * 0.5f;
    const float rootY = worldPos.y + act.origin.y;
    const WorldBox beam = turnedBox(cx + half * sn, rootY + half * cs, hw, hh, std::fabs(cs), std::fabs(sn));
    box.minX = std::min(box.minX, beam.minX);
    box.minY = std::min(box.minY, beam.minY);
    box.maxX = std::max(box.maxX, beam.maxX);
    box.maxY = std::max(box.maxY, beam.maxY);
    return true;
}

bool Entity::getDefenseBounds(const Vec2& worldPos, WorldBox& box) const {
    const Rect def = getDefRect();
    if (!(getisActiveCol() || canBeHitWhileInactive()) || emptyRect(def)) return false;
    const float angle = getDefAngle() * kDegToRadF;
    box = turnedBox(worldPos.x + def.origin.x + def.size.width * 0.5f,
                    worldPos.y + def.origin.y + def.size.height * 0.5f, std::fabs(def.size.width) * 0.5f,
                    std::fabs(def.size.height) * 0.5f, std::fabs(std::cos(angle)), std::fabs(std::sin(angle)));
    return true;
}

bool Entity::attack(Entity* target) {
    if (!target || !m_isActiveCol || !target->isHittableBy(this)) return false;
    const Rect act = getActRect();
    const Rect def = target->getDefRect();
    if (act.size.width == 0 || act.size.height == 0 || def.size.width == 0 || def.size.height == 0) return false;
    const Rect a(target->getWorldPosition() + def.origin, def.size);
    const Rect b(getWorldPosition() + act.origin, act.size);
    {
        // however both are turned about their centres, each stays within its
        // half diagonal of it: centres farther apart cannot overlap
        const float dx = (a.origin.x + a.size.width * 0.5f) - (b.origin.x + b.size.width * 0.5f);
        const float dy = (a.origin.y + a.size.height * 0.5f) - (b.origin.y + b.size.height * 0.5f);
        const float aw = a.size.width, ah = a.size.height, bw = b.size.width, bh = b.size.height;
        const float reach = 0.5f * (std::sqrt(aw * aw + ah * ah) + std::sqrt(bw * bw + bh * bh)) + 1.f +
                            1e-5f * (std::fabs(a.origin.x) + std::fabs(a.origin.y) + std::fabs(b.origin.x) +
                                     std::fabs(b.origin.y));
        // a point at infinity (or NaN) goes on to the exact test, which decides it as before
        const float d2 = dx * dx + dy * dy;
        if (std::isfinite(d2) && d2 > reach * reach) return false;
    }
    const float defAngle = target->getDefAngle(), actAngle = getActAngle();
    const CollisionDetector::Corners pts = CollisionDetector::AxistConvert(a, defAngle, b, actAngle);
    if (!CollisionDetector::coreDetection(pts.data(), 4, defAngle, pts.data() + 5, 4, actAngle)) return false;
    // either side may end its life in these calls; both stay alive until the
    // end of the frame
    RefPtr<Entity> keepThis(this), keepTarget(target);
    target->defense(this);
    attacking(target);
    return true;
}

void Entity::updatePos(float dt) {
    m_currentAccSpeed += m_accelerate * dt;
    m_currentSpeed = m_currentAccSpeed + m_speed;
    setPosition(getPosition() + m_currentSpeed * dt);
}

float Entity::speedToAngle(const Vec2& v) {
    return static_cast<float>(90.0 - std::atan2(double(v.y), double(v.x)) * 180.0 / kPiD);
}

Vec2 Entity::rotateAngle(const Vec2& c, const Vec2& p, float degrees) {
    const double r = double(degrees) * kPiD / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    const double dx = double(p.x) - c.x, dy = double(p.y) - c.y;
    return {static_cast<float>(dx * cs - dy * sn + c.x), static_cast<float>(dx * sn + dy * cs + c.y)};
}

void Entity::addLifeObserver(ObjectLifeDelegate* observer) {
    if (!observer) {
        log("Entity: null life observer ignored");
        return;
    }
    for (auto& entry : m_lifeObservers) {
        if (entry.first == observer) {
            // the same address may be a new object by now: keep its new handle
            entry.second = observer->getLifeHandle();
            return;
        }
    }
    m_lifeObservers.emplace_back(observer, observer->getLifeHandle());
}

bool Entity::hasLifeObserverOfType(ObjType type) const {
    for (const auto& [observer, handle] : m_lifeObservers) {
        if (handle.expired()) continue;
        if (auto* entity = dynamic_cast<const Entity*>(observer); entity && entity->getMyType() == type) return true;
    }
    return false;
}

void Entity::remvoeLifeObserver(ObjectLifeDelegate* observer) {
    m_lifeObservers.erase(std::remove_if(m_lifeObservers.begin(), m_lifeObservers.end(),
                                         [observer](const auto& e) { return e.first == observer; }),
                          m_lifeObservers.end());
}

void Entity::notifyLifeObserversDead() {
    auto observers = std::move(m_lifeObservers);
    m_lifeObservers.clear();
    for (auto& [observer, handle] : observers) {
        // an observer that was freed or has ended its life since is skipped;
        // the check is repeated per call because an earlier onDead may end it
        if (!handle.expired()) observer->onDead();
    }
}

void Entity::endLife() {
    stopAllActions();
    unscheduleAllCallbacks();
    setVisible(false);
    m_isActiveCol = false;
    renewLifeHandle();
}

void Entity::toDestory() {
    // whoever called us (and the subclass that extends this) may still touch
    // the entity after its parent lets go; it lives to the end of the frame
    retain();
    autorelease();
    endLife();
    if (BattleWorld* battle = BattleWorld::current()) {
        // queued before detaching, so that the removal list holds it
        battle->addToRemovalList(this);
        removeFromParentAndCleanup(false);
    } else {
        removeFromParentAndCleanup(true);
    }
}

void Entity::destoryNow() {
    retain();
    autorelease();
    endLife();
    removeFromParentAndCleanup(true);
}
