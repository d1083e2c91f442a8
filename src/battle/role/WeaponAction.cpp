/*
 * Builds the bullets for one shot of a shooter, with a separate action for each bullet family. An
 * action fills a BulletInfo through makeInfo, adds speed and acceleration according to the
 * shooter's camp, takes a bullet from the shared pool and passes it to place, which lists,
 * positions and starts it. Settings particular to a family, such as a target or a slow type, go in
 * before place because the bullet is started there. The laser differs: its beam becomes a child of
 * the shooter and is re-aimed while it exists. Positions are converted to the battle's logic layer
 * when there is one, and otherwise stay in world space.
 */
#include "battle/role/WeaponAction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "battle/BattleWorld.h"
#include "battle/bullets/BulletBomb.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/bullets/BulletElectromagnetic.h"
#include "battle/bullets/BulletIce.h"
#include "battle/bullets/BulletLaser.h"
#include "battle/bullets/BulletSound.h"
#include "battle/bullets/BulletTorpedo.h"
#include "battle/entity/BulletPool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "services/GameArmatures.h"
#include "services/GamePacks.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
// These must match the integer values of the shooter's getMyType, since campOf is a plain cast.
// campOf returns 0 for a null shooter, which matches none of them.
constexpr int kRole = 1, kMonster = 2, kBoss = 3, kPet = 10;

// Runs from every WeaponAction constructor, and the flag lets the registration happen once, on the
// first one.
void ensureClassesRegistered() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerBulletClasses();
}
}  // namespace

WeaponAction::WeaponAction(BulletInfo::BulletType type, std::string file)
    : m_bulletType(type), m_bulletFile(std::move(file)) {
    ensureClassesRegistered();
}

int WeaponAction::campOf(Entity* shooter) { return shooter ? static_cast<int>(shooter->getMyType()) : 0; }

float WeaponAction::length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec2 WeaponAction::normalized(const Vec2& v) {
    const float len = length(v);
    // A zero vector comes back as zero instead of being divided by its length, so callers may end
    // up with a bullet speed of zero.
    return len > 0 ? v * (1.f / len) : Vec2();
}

// Needs a non-null shooter, so each shotAction checks before calling. Speed and acceleration are
// left for the caller to fill in.
BulletInfo WeaponAction::makeInfo(Entity* shooter) const {
    BulletInfo info;
    info.bulletType = getBulletType();
    info.file = getBulletFile();
    info.attack = shooter->getAttNum();
    info.camp = campOf(shooter);
    info.weaponID = 0;
    if (info.camp == kRole) {
        std::uniform_int_distribution<int> vary(-10, 10);
        // With an attack of 50 the role's shot carries 40 to 60; with an attack of 5 a roll of -8
        // would give -3 and is raised to 0.
        info.attack = std::max(0, info.attack + vary(Director::getInstance()->getRandomEngine()));
        if (auto* role = dynamic_cast<WeaponShooter*>(shooter)) info.weaponID = role->getCurrentWeaponSid();
    }
    return info;
}

BulletBase* WeaponAction::takeBullet(const BulletInfo& info) {
    BulletBase* bullet = BulletPool::getInstance()->acquireObject(info);
    if (!bullet)
        log("WeaponAction: no bullet of type %d for camp %d", static_cast<int>(info.bulletType), info.camp);
    return bullet;
}

// Starts from the shooter's world position and replaces it with the muzzle if the shooter is a
// WeaponShooter. The conversion comes last, so both sources end up in the same space as the
// bullets.
Vec2 WeaponAction::shotPosition(Entity* shooter) {
    Vec2 world = shooter->getWorldPosition();
    if (auto* role = dynamic_cast<WeaponShooter*>(shooter)) world = role->getShotPos();
    BattleWorld* battle = BattleWorld::current();
    Node* layer = battle ? battle->getLogicLayer() : nullptr;
    return layer ? layer->convertToNodeSpace(world) : world;
}

// The bullet is listed, positioned and attached before start, so it begins with its place in the
// battle settled. Without a battle it is still positioned and started, but joins no list and no
// layer.
void WeaponAction::place(BulletBase* bullet, Entity* shooter, const Vec2& pos) {
    const int camp = campOf(shooter);
    BattleWorld* battle = BattleWorld::current();
    if (camp == kMonster || camp == kBoss) {
        if (battle) battle->addMonsterBullet(bullet);
        // The bullet observes its shooter even when there is no battle; bullets of the role and
        // the pet are not tied to theirs.
        shooter->addLifeObserver(bullet);
    } else if (battle) {
        battle->addPlayerBullet(bullet);
    }
    bullet->setPosition(pos);
    if (Node* layer = battle ? battle->getLogicLayer() : nullptr)
        layer->addChild(bullet, shooter->getLevel() + shooter->getAttNum());
    bullet->start();
}

// --- normal ---

WeaponNormalAction::WeaponNormalAction() : WeaponAction(BulletInfo::TypeNormal, "game/bullets/bulletNormal.png") {}

namespace {
// The monster's and the boss's normal bullet: picture, speed, and where it leaves.
bool enemyNormalShot(Entity* shooter, Vec2 v, BulletInfo& info, Vec2& pos, Vec2 defaultPos) {
    // Reads v differently for each camp: a monster fires along it from defaultPos, while the boss
    // fires from v itself. Other camps get false with info and pos untouched, and the callers then
    // fire nothing. defaultPos is passed by value, so callers can hand in the same variable as
    // pos.
    const int camp = static_cast<int>(shooter->getMyType());
    char file[64];
    if (camp == kMonster) {
        // Levels up to 5 use picture 1, and 6 and above use picture 2.
        std::snprintf(file, sizeof file, "game/bullets/monster_normal_%d.png", shooter->getLevel() < 6 ? 1 : 2);
        info.file = file;
        const Vec2 dir = [&] {
            const float len = std::sqrt(v.x * v.x + v.y * v.y);
            return len > 0 ? v * (1.f / len) : Vec2();
        }();
        if (dir.x == 0 && dir.y == 0) {
            // With no heading to follow, the bullet moves vertically at twice the monster's
            // vertical speed and its acceleration is left as makeInfo had it.
            info.speed = Vec2(0, 2 * shooter->getCurrentSpeed().y);
        } else {
            const Vec2 cs = shooter->getCurrentSpeed(), ac = shooter->getAccelerate();
            // Only the magnitude of the monster's own motion counts; the direction comes from v. A
            // monster moving at (3, 4) has speed 5, so its bullet flies at 10 along dir.
            // Acceleration is doubled the same way.
            info.speed = dir * (2 * std::sqrt(cs.x * cs.x + cs.y * cs.y));
            info.accelerate = dir * (2 * std::sqrt(ac.x * ac.x + ac.y * ac.y));
        }
        pos = defaultPos;
        return true;
    }
    if (camp == kBoss) {
        info.file = "game/bullets/monster_normal_1.png";
        // The boss's bullet copies its shooter's speed without doubling it, and gets no
        // acceleration here.
        info.speed = shooter->getCurrentSpeed();
        pos = v;
        return true;
    }
    return false;
}
}  // namespace

void WeaponNormalAction::shotAction(Entity* shooter, Vec2 v) {
    if (!shooter) return;
    BulletInfo info = makeInfo(shooter);
    Vec2 pos = shotPosition(shooter);
    switch (info.camp) {
    case kRole: {
        auto* role = dynamic_cast<WeaponShooter*>(shooter);
        info.speed = (role ? role->getWeaponDir() : Vec2(0, 1)) * kRoleNormalSpeed;
        bulletsound::play(role && role->getCurrentWeaponType() == 6 ? GameSounds::kGatlingGunShot
                                                                    : GameSounds::kNormalGunShot);
        break;
    }
    case kPet:
        info.weaponID = -1;
        // v is scaled without being normalised, so its length matters: a unit vector gives 1800,
        // and a vector of length 0.5 would give 900.
        info.speed = v * 1800.f;
        info.accelerate = v * 2.f;
        break;
    default:
        // Leaving here, before takeBullet, means a shooter with no normal bullet takes nothing
        // from the pool.
        if (!enemyNormalShot(shooter, v, info, pos, pos)) return;
    }
    BulletBase* bullet = takeBullet(info);
    if (!bullet) return;
    if (shooter->getsName() == "monsterguide1") bullet->setName("bulletguide");
    place(bullet, shooter, pos);
}

// --- spread ---

WeaponNumberalAction::WeaponNumberalAction(int bullets)
    : WeaponAction(BulletInfo::TypeNormal, "game/bullets/bulletNormal.png"), m_bulletNumer(bullets) {}

Vec2 WeaponNumberalAction::rotateAngle(const Vec2& c, const Vec2& p, float degrees) {
    return Entity::rotateAngle(c, p, degrees);
}

float WeaponNumberalAction::spreadAngle(int i, int n) {
    const int half = n / 2;
    // a single bullet has no fan (the fan's half width would be zero)
    if (half == 0) return 0.f;
    // Turns run from +8 degrees downwards in steps of 8 / half. Three bullets give half = 1 and
    // turns of 8, 0 and -8; five give half = 2 and turns of 8, 4, 0, -4 and -8.
    return float(half - i) / float(half) * 8.f;
}

void WeaponNumberalAction::shotAction(Entity* shooter, Vec2 v) {
    if (!shooter) return;
    BulletInfo info = makeInfo(shooter);
    Vec2 pos = shotPosition(shooter);
    // Only the role, monsters and the boss can fire a spread; the pet falls into the early return.
    // Enemies share the speed, picture and position rules of the normal shot.
    if (info.camp == kRole) {
        auto* role = dynamic_cast<WeaponShooter*>(shooter);
        info.file = "game/bullets/bulletNormal_3.png";
        info.speed = (role ? role->getWeaponDir() : Vec2(0, 1)) * kRoleNormalSpeed;
        bulletsound::play(GameSounds::kNumeralGunShot);
    } else if (info.camp != kMonster && info.camp != kBoss) {
        return;
    } else if (!enemyNormalShot(shooter, v, info, pos, pos)) {
        return;
    }
    // Each bullet is turned from this unrotated pair. Rotating info.speed in place would add every
    // turn to the previous ones.
    const Vec2 speed = info.speed, accelerate = info.accelerate;
    for (int i = 0; i < m_bulletNumer; ++i) {
        const float turn = spreadAngle(i, m_bulletNumer);
        info.speed = rotateAngle(Vec2(), speed, turn);
        // Acceleration turns by the same angle as speed, which keeps it at the same angle to the
        // flight path for every bullet of the fan.
        info.accelerate = rotateAngle(Vec2(), accelerate, turn);
        BulletBase* bullet = takeBullet(info);
        // If the pool fails partway, the bullets already placed keep flying and the rest are
        // dropped.
        if (!bullet) return;
        place(bullet, shooter, pos);
    }
}

// --- laser ---

WeaponLaserAction::WeaponLaserAction() : WeaponAction(BulletInfo::TypeLaser, GamePacks::kLaserBeam) {}

void WeaponLaserAction::shotAction(Entity* shooter, Vec2 v) {
    auto* role = dynamic_cast<WeaponShooter*>(shooter);
    // Casting a null shooter yields null, so this one test also covers that case. v is not used:
    // the beam takes its direction from the role.
    if (!role || campOf(shooter) != kRole) return;
    // the beam hangs on the cat and follows its aim
    const Vec2 local = role->getShotPos() - shooter->getPosition();
    if (auto* beam = shooter->getChildByName<BulletLaser>("bulletLaser")) {
        // one beam: a held trigger only re-aims it
        beam->setPosition(local);
        beam->setDirection(role->getWeaponDir());
        return;
    }
    BulletInfo info = makeInfo(shooter);
    info.speed = Vec2(0, 100);
    auto* beam = dynamic_cast<BulletLaser*>(takeBullet(info));
    if (!beam) return;
    // The lookup above finds the beam by this name on later shots; without it each call would add
    // another beam.
    beam->setName("bulletLaser");
    beam->setPosition(local);
    shooter->addChild(beam, 1);
    // The beam bypasses place because it hangs on the shooter rather than on the logic layer, so
    // the listing and start are done here.
    if (BattleWorld* battle = BattleWorld::current()) battle->addPlayerBullet(beam);
    beam->start();
    beam->setDirection(role->getWeaponDir());
}

// --- bomb ---

WeaponBombAction::WeaponBombAction() : WeaponAction(BulletInfo::TypeBomb, "game/bullets/bulletBomb.png") {}

void WeaponBombAction::shotAction(Entity* shooter, Vec2 v) {
    if (!shooter) return;
    BulletInfo info = makeInfo(shooter);
    info.speed = Vec2(0, 100);
    Vec2 pos = shotPosition(shooter);
    switch (info.camp) {
    case kRole: {
        auto* role = dynamic_cast<WeaponShooter*>(shooter);
        info.speed = (role ? role->getWeaponDir() : Vec2(0, 1)) * kRoleBombSpeed;
        break;
    }
    case kMonster:
        // A monster's bomb ignores v for its motion and moves only vertically, at double the
        // monster's vertical speed but with its undoubled acceleration.
        info.speed = Vec2(0, 2 * shooter->getCurrentSpeed().y);
        info.accelerate = Vec2(0, shooter->getAccelerate().y);
        break;
    case kBoss:
        // Here v is a point to fly towards, unlike the boss's normal shot, where it is the
        // starting position. From (100, 500) towards (100, 200) the difference is (0, -300), which
        // gives a speed of (0, -500).
        info.speed = normalized(v - shooter->getPosition()) * kRoleBombSpeed;
        break;
    default:
        return;
    }
    auto* bomb = dynamic_cast<BulletBomb*>(takeBullet(info));
    if (!bomb) return;
    bomb->setTargetPos(v);
    place(bomb, shooter, pos);
}

// --- ice ---

WeaponIceAction::WeaponIceAction(float icePower)
    : WeaponAction(BulletInfo::TypeIce, "game/bullets/bulletIce.png"), m_icePower(icePower) {}

void WeaponIceAction::shotAction(Entity* shooter, Vec2 v) {
    if (!shooter) return;
    BulletInfo info = makeInfo(shooter);
    // Left unset on purpose of the branches: the role and pet cases each assign it, and any other
    // camp returns before it is read.
    BulletSlownType slown;
    if (info.camp == kRole) {
        auto* role = dynamic_cast<WeaponShooter*>(shooter);
        info.speed = (role ? role->getWeaponDir() : Vec2(0, 1)) * kRoleIceSpeed;
        slown = BulletSlownType::RoleIce;
    } else if (info.camp == kPet) {
        info.weaponID = -1;
        info.speed = v * 1000.f;
        info.accelerate = v * 2.f;
        slown = BulletSlownType::PetIce;
    } else {
        return;
    }
    auto* ice = dynamic_cast<BulletIce*>(takeBullet(info));
    if (!ice) return;
    ice->setIcePower(m_icePower);
    // Power and slow type are set before place, which starts the bullet.
    ice->setSlownType(slown);
    place(ice, shooter, shotPosition(shooter));
}

// --- torpedo ---

WeaponTorpedoAction::WeaponTorpedoAction() : WeaponAction(BulletInfo::TypeTorpedo, GameArmatures::kTorpedo.name) {}

void WeaponTorpedoAction::shotAction(Entity* shooter, Vec2 v) {
    auto* role = dynamic_cast<WeaponShooter*>(shooter);
    if (!role || campOf(shooter) != kRole) return;
    BulletInfo info = makeInfo(shooter);
    info.speed = role->getWeaponDir() * kRoleTorpedoSpeed;
    auto* torpedo = dynamic_cast<BulletTorpedo*>(takeBullet(info));
    if (!torpedo) return;
    BattleWorld* battle = BattleWorld::current();
    Node* layer = battle ? battle->getLogicLayer() : nullptr;
    // The aimed world point is moved into the logic layer's space, the same space shotPosition
    // uses for the start, so the two can be compared.
    torpedo->setTargetPos(layer ? layer->convertToNodeSpace(v) : v);
    place(torpedo, shooter, shotPosition(shooter));
}

// --- electromagnetic ---

WeaponElectromagneticAction::WeaponElectromagneticAction()
    : WeaponAction(BulletInfo::TypeElectromagnetic, GamePacks::kElectromagnetic) {}

void WeaponElectromagneticAction::shotAction(Entity* shooter, Vec2 v) {
    if (!shooter) return;
    BulletInfo info = makeInfo(shooter);
    BulletSlownType slown;
    if (info.camp == kRole) {
        auto* role = dynamic_cast<WeaponShooter*>(shooter);
        info.speed = (role ? role->getWeaponDir() : Vec2(0, 1)) * kRoleElectromagneticSpeed;
        slown = BulletSlownType::RoleElectromagnetic;
    } else if (info.camp == kPet) {
        // The pet's bullets carry -1 in place of the 0 that makeInfo gives to shooters other than
        // the role.
        info.weaponID = -1;
        info.speed = v * 1000.f;
        info.accelerate = v * 2.f;
        slown = BulletSlownType::PetElectromagnetic;
    } else {
        return;
    }
    auto* bullet = dynamic_cast<BulletElectromagnetic*>(takeBullet(info));
    if (!bullet) return;
    bullet->setDivideTimes(1);
    // Role and pet bullets share this class and differ here only by speed, weapon id and slow
    // type, so the type has to be in place before the start.
    bullet->setSlownType(slown);
    place(bullet, shooter, shotPosition(shooter));
}
