/*
 * Keeps the player's turret role: its aim, weapons and magazines, the damage it takes and the
 * listeners it tells. Weapons are added with addWeapon and armed with initWeaponAction; firing
 * needs the action object that reloadCB builds, either at once or when the weapon ring ends a
 * reload. setShotDir stores the aim, roleUpdate runs the cooldowns and bursts, and shot spends the
 * magazine and calls the action. Contacts enter through defense, change hit points in attackedBy
 * and leave through notifyHit. m_magazine and m_reloading, both keyed by sid, carry each weapon's
 * state across weapon changes.
 */
#include "battle/role/FightRole.h"

#include <algorithm>
#include <cmath>

#include "app/Effect.h"
#include "app/GameGlobal.h"
#include "battle/BattleWorld.h"
#include "app/ShakeAction.h"
#include "app/VornShaderAmature.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bonus/BonusEntity.h"
#include "battle/BattleWorld.h"
#include "battle/bonus/ShieldEntity.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletLaser.h"
#include "battle/role/WeaponAction.h"
#include "battle/tasks/GameTaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
// Values of WeaponData::getBulletType(), not of getType(). reloadCB picks the action class by
// them, and a value outside this list fires as a normal bullet.
constexpr int kBulletLaser = 2;
constexpr int kBulletNumberal = 3;
constexpr int kBulletBomb = 4;
constexpr int kBulletIce = 5;
constexpr int kBulletTorpedo = 6;
constexpr int kBulletElectromagnetic = 7;
constexpr int kBulletNormal = 1;
constexpr const char* kWarningSound = GameSounds::kBloodLow;
const char* const kUpdateKey = "roleUpdate";

// Pose 3 gives "attack_3". The same movement serves twice: frozen on its first frame as the aiming
// pose, and played through when a shot goes off.
std::string poseName(int pose) { return "attack_" + std::to_string(pose); }
}  // namespace

FightRole::FightRole() = default;
FightRole::~FightRole() = default;

FightRole* FightRole::create(const RoleInfo& info) { return createAutoreleased<FightRole>(info); }

bool FightRole::init(const RoleInfo& info) {
    if (!Entity::init()) return false;
    setMyType(ObjType::Role);
    m_info = info;
    // getCurrentRoleID divides by this count and clamps to 1..count, so it must be at least 1 from
    // here on.
    if (m_info.roleFile.count < 1) {
        log("FightRole: role %d has %d poses; 5 are used", m_info.roleFile.id, m_info.roleFile.count);
        m_info.roleFile.count = 5;
    }
    // The negated comparison also catches NaN limits, which a plain min >= max test would let
    // through.
    if (!(m_info.aimMinAngle < m_info.aimMaxAngle)) {
        log("FightRole: aim arc %.1f..%.1f is empty; -60..60 is used", m_info.aimMinAngle, m_info.aimMaxAngle);
        m_info.aimMinAngle = -60.f;
        m_info.aimMaxAngle = 60.f;
    }
    initBlood(info.maxBlood, false, Vec2());
    setLevel(info.level);
    m_hasShot = false;

    const RoleFileInfo& file = m_info.roleFile;
    if (!file.arname.empty()) {
        if (!file.file.empty() && !ArmatureDataManager::getInstance()->isFileLoaded(file.file))
            ArmatureDataManager::getInstance()->addArmatureFileInfo(file.file);
        m_armature = RoleArmature::create(file.arname, "");
    }
    if (m_armature) {
        m_armature->setPosition(Vec2(0, 30));
        addChild(m_armature.get(), 2);
        // The callback holds a plain this, while the armature is reference counted and could
        // outlive the role; the weak handle turns a late frame event into a no-op.
        std::weak_ptr<const void> life = getLifeHandle();
        m_armature->getAnimation()->setFrameEventCallFunc(
            [this, life](Bone* bone, const std::string& event, int, int) {
                if (life.expired()) return;
                armatureFrameEventCB(event, bone ? bone->convertToWorldSpace(Vec2()) : getWorldPosition());
            });
    } else {
        // the battle stays playable without the cat's export
        log("FightRole: no armature \"%s\" from \"%s\"; a placeholder is shown", file.arname.c_str(),
            file.file.c_str());
        if (Sprite* look = Sprite::create("res/GamingLayer/role.png")) {
            look->setPosition(Vec2(0, 30));
            addChild(look, 2);
        }
    }
    // The middle pose: 5 poses give 3, and 4 give 2. m_pose is still 0 here, so changeTexture does
    // not skip the call as a repeat.
    changeTexture((m_info.roleFile.count + 1) / 2);
    return true;
}

void FightRole::start() {
    setisActiveCol(true);
    setDefRect(Rect(-50, -80, 100, 160));
    schedule([this](float dt) { roleUpdate(dt); }, 0.f, kUpdateKey);
}

// The warning is a looping sound and would play on after the role, so it is stopped here. Clearing
// the trigger and the burst keeps a further roleUpdate from firing.
void FightRole::toDestory() {
    if (m_warningLoops) {
        GameMusicTools::getInstance()->stopSoundEffect(kWarningSound, 0);
        m_warningLoops = false;
    }
    m_shotAble = false;
    m_burstLeft = 0;
    Entity::toDestory();
}

// ---------------------------------------------------------------------------
// being hit

void FightRole::defense(Entity* attacker) {
    if (!attacker) return;
    // drops reach the cat through its shield: only harm is kept out
    if (getChildByName("shield") && attacker->getMyType() != ObjType::Bonus) return;
    switch (attacker->getMyType()) {
    case ObjType::Bonus: {
        auto* bonus = dynamic_cast<BonusEntity*>(attacker);
        // The breaks in this switch leave the switch, not the method, so notifyHit still runs for
        // a contact that had no effect, such as a bonus already granted.
        if (!bonus || bonus->isGranted()) break;
        log("i got a surprise");
        if (bonus->getBonusType() == 2) {
            bonus->grant();  // spent: it heals once
            // Healing is negative damage: a bonus number of 20 becomes attackedBy(-20). Going
            // through attackedBy also lets the low blood warning stop.
            attackedBy(-bonus->getBonusNum());
            break;
        }
        // credited now; a hero piece this level has already given is not
        if (!bonus->grant()) break;
        // Entries are merged by item id: picking up 10 and then 15 of one type leaves a single
        // entry of 25.
        auto it = std::find_if(m_collectedItems.begin(), m_collectedItems.end(),
                               [&](const ItemChance& c) { return c.itemID == bonus->getBonusType(); });
        if (it == m_collectedItems.end())
            m_collectedItems.push_back(ItemChance{bonus->getBonusType(), bonus->getBonusNum(), 0.f});
        else
            it->num += bonus->getBonusNum();
        if (bonus->getBonusType() == 4)
            GameMusicTools::getInstance()->playSoundEffect(GameSounds::kGold, 0, false, 0.f);
        break;
    }
    case ObjType::AOE: {
        auto* aoe = dynamic_cast<AOEEntity*>(attacker);
        if (aoe && aoe->hasHit(this)) break;
        // The area effect itself remembers whom it has hit, so the mark is set before the damage
        // and later contacts with the same effect stop at the check above.
        if (aoe) aoe->addHit(this);
        attackedBy(attacker->getAttNum());
        break;
    }
    default: {
        // bombs hurt by their blast, not by the shell
        auto* bullet = dynamic_cast<BulletBase*>(attacker);
        if (attacker->getMyType() == ObjType::Bullet && bullet && bullet->getBulletType() == BulletInfo::TypeBomb)
            break;
        log("i m under attacked");
        attackedBy(attacker->getAttNum());
        if (getiHP() > 0) {
            addEffect(RoleEffect::HitFlash, 0.2f);
            ShakeAction::runOn(this, 0.2f, 8.f, 8.f);
        }
        break;
    }
    }
    notifyHit();
}

// With an attacker, a damage below 1 is replaced by the attacker's att num; without one the number
// passes through as it is. The result is always 0 and says nothing about the hit points.
int FightRole::attackedBy(Entity* from, int damage) {
    if (damage < 1 && from) damage = from->getAttNum();
    attackedBy(damage);
    return 0;
}

void FightRole::attackedBy(int damage) {
    Entity::attackedBy(damage);
    updateLowBloodWarning();
}

// m_warningLoops makes the sound start and stop only when the limit is crossed. With 100 hit
// points, 20 left is not low and 19 is; a further drop to 10 does not start a second loop. A
// maximum of 0 counts as not low.
void FightRole::updateLowBloodWarning() {
    const float maxHp = getMaxBlood();
    const bool low = maxHp > 0 && float(getiHP()) / maxHp < 0.2f;
    if (low && !m_warningLoops) {
        GameMusicTools::getInstance()->playSoundEffect(kWarningSound, 0, true, 0.f);
        m_warningLoops = true;
    } else if (!low && m_warningLoops) {
        GameMusicTools::getInstance()->stopSoundEffect(kWarningSound, 0);
        m_warningLoops = false;
    }
}

// Both loops run over the same copy, so a delegate that is removed during roleHitted is still
// called in this round and has to stay alive until the method returns. No flag records that
// roleDead was sent: each further call with hit points below 1 sends it again.
void FightRole::notifyHit() {
    // a delegate may remove itself while told
    const auto delegates = m_deadDelegates;
    const int maxHp = static_cast<int>(getMaxBlood());
    for (RoleDeadDelegate* d : delegates) d->roleHitted(std::max(getiHP(), 0), maxHp);
    if (getiHP() < 1)
        for (RoleDeadDelegate* d : delegates) d->roleDead();
}

void FightRole::addEffect(RoleEffect effect, float value) {
    switch (effect) {
    case RoleEffect::Shield:
        if (getChildByName("shield")) return;
        if (ShieldEntity* shield = ShieldEntity::create(ShieldInfo{value})) {
            // defense looks the shield up by this name, so the name is what keeps harm out, and it
            // also limits the role to one shield at a time.
            shield->setName("shield");
            addChild(shield, 3);
            if (BattleWorld* world = BattleWorld::current()) world->addRoleSide(shield);
            shield->start();
        }
        return;
    case RoleEffect::HitFlash: {
        // A clear action left from an earlier flash would end the new one too soon: with hits at 0
        // s and 0.1 s and a 0.2 s flash, the first clear would cut the second flash at 0.2 s
        // instead of 0.3 s.
        stopActionByTag(kHitFlashTag);
        if (!m_armature) return;
        if (EffectRGBA* red = EffectRGBA::create(Vec4(1, 0, 0, 0.6f))) m_armature->setEffect(red);
        // The callback owns a reference of its own, so the armature exists for as long as the
        // action can still run.
        RefPtr<RoleArmature> armature = m_armature;
        Action* clear = Sequence::create(DelayTime::create(std::max(value, 0.f)),
                                         CallFunc::create([armature] { armature->setEffect(nullptr); }));
        clear->setTag(kHitFlashTag);
        runAction(clear);
        return;
    }
    }
    log("FightRole: unknown effect %d", static_cast<int>(effect));
}

// ---------------------------------------------------------------------------
// poses

int FightRole::getCurrentRoleID(float angle) const {
    const int count = m_info.roleFile.count;
    const float width = (std::fabs(m_info.aimMinAngle) + m_info.aimMaxAngle) / float(count);
    if (!(width > 0.f)) return 1;
    // With an arc of -60..60 and 5 poses each sector is 24 degrees wide: angle 0 gives floor(60 /
    // 24) + 1 = 3. The upper limit 60 gives 6, which the clamp brings back to 5.
    const int sector = static_cast<int>(std::floor((angle - m_info.aimMinAngle) / width)) + 1;
    return std::clamp(sector, 1, count);
}

bool FightRole::isArmingPlaying() const {
    if (!m_armature) return false;
    ArmatureAnimation* animation = m_armature->getAnimation();
    const std::string& id = animation->getCurrentMovementID();
    return animation->isPlaying() && (id == "arming" || id == "arming_torpedo");
}

// A movement the armature lacks leaves the running one untouched. With still set, the movement is
// started and then held at its first frame.
void FightRole::playMovement(const std::string& name, bool still) {
    if (!m_armature) return;
    ArmatureAnimation* animation = m_armature->getAnimation();
    if (!animation->hasMovement(name)) return;
    animation->play(name);
    if (still) animation->gotoAndPause(0);
}

void FightRole::changeTexture(int pose) {
    // Aiming on within one sector must not restart the movement, or it would freeze a shot that is
    // still playing. An arming movement is the exception: it hides the pose, so the pose is shown
    // again even when its number is unchanged.
    if (pose == m_pose && !isArmingPlaying()) return;
    m_pose = pose;
    playMovement(poseName(pose), true);
}

// ---------------------------------------------------------------------------
// weapons

WeaponData* FightRole::findWeapon(int sid) const {
    for (const auto& w : m_weapons)
        if (w->getSid() == sid) return w.get();
    return nullptr;
}

// An unknown sid reads as an empty magazine; find is used so that asking does not create an entry.
int FightRole::getMagazine(int sid) const {
    auto it = m_magazine.find(sid);
    return it == m_magazine.end() ? 0 : it->second;
}

bool FightRole::isReloading(int sid) const {
    auto it = m_reloading.find(sid);
    return it != m_reloading.end() && it->second != 0;
}

int FightRole::getCurrentWeaponBullets() const { return m_currentWeapon ? getMagazine(m_currentWeaponSid) : 0; }

void FightRole::addWeapon(const WeaponData* weapon) {
    if (!weapon) {
        log("FightRole: null weapon not added");
        return;
    }
    if (findWeapon(weapon->getSid())) return;
    // Each weapon is allocated on its own, so m_currentWeapon stays valid when the vector grows.
    m_weapons.push_back(std::make_unique<WeaponData>(*weapon));
    m_magazine.emplace(weapon->getSid(), weapon->getBulletNum());
    m_reloading.emplace(weapon->getSid(), 0);
}

void FightRole::removeWeaponNode() {
    if (m_weaponNode) m_weaponNode->removeFromParent();
    m_weaponNode = nullptr;
    m_muzzle = nullptr;
}

// Replaces the current weapon in three steps: drop what belongs to the old one, decide about a
// reload, then set up the new one. A weapon that is not reloading goes straight to reloadCB; a
// reload that starts here is handed to the ring; one already running is left to its count. An sid
// that is not carried returns before anything is dropped.
void FightRole::initWeaponAction(int sid, bool refill) {
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kExchangeGun, 0, false, 0.f);
    if (m_weapons.empty()) return;
    WeaponData* weapon = findWeapon(sid);
    if (!weapon) {
        log("sid=%d weapon is not armed! ", sid);
        return;
    }
    removeWeaponNode();
    // With no action, setShotDir ignores the aim and shot fires nothing until reloadCB makes a new
    // one. Clearing the burst keeps shots left over from the old gun from being fired by the new
    // one.
    m_weaponAction.reset();
    m_burstLeft = 0;
    // a laser's beam ends with its weapon: left in place, the role would go
    // on re-aiming it in place of every shot of the next gun
    if (auto* beam = getChildByName<BulletLaser>("bulletLaser")) beam->toDestory();

    // For a magazine of 30 with 12 left, refill starts a reload, while without refill the weapon
    // is ready with its 12. With 30 left it is ready either way.
    const bool full = getMagazine(sid) >= weapon->getBulletNum();
    bool reloading = isReloading(sid);
    bool reloadStarts = false;
    if (refill && !reloading && !full) reloadStarts = true;
    if (reloadStarts) {
        // The mark stays set until reloadCB clears it, so arming the same weapon again meanwhile
        // does not start a second reload.
        m_reloading[sid] = 1;
        reloading = true;
        playMovement(weapon->getBulletType() == kBulletTorpedo ? "arming_torpedo" : "arming", false);
    }
    m_currentWeapon = weapon;
    m_currentWeaponSid = sid;
    m_currentWeaponType = weapon->getType();

    // A torpedo has no gun picture, so m_weaponNode and m_muzzle stay null and updateShotPos uses
    // its fallback point.
    if (weapon->getBulletType() != kBulletTorpedo) {
        if (Sprite* gun = Sprite::create("game/weapon/" + weapon->getStyle())) {
            gun->setPosition(Vec2(0, 50));
            gun->setAnchorPoint(Vec2(0.5f, 0.f));
            Node* muzzle = Node::create();
            muzzle->setPosition(Vec2(0, gun->getContentSize().height));
            gun->addChild(muzzle);
            // The gun stays hidden through a reload; reloadCB shows it. It takes over the last aim
            // angle, so it does not jump when it appears.
            gun->setVisible(false);
            gun->setRotation(m_shotAngle);
            addChild(gun, 1);
            m_weaponNode = gun;
            m_muzzle = muzzle;
        }
    }
    m_shotTime = 0.f;
    // Two clocks start to differ here for the laser: shot runs at the short fixed interval so that
    // the beam follows the aim, while m_bulletInterval keeps the weapon's own rate for taking
    // bullets.
    setShotInterval(weapon->getBulletType() == kBulletLaser ? kLaserShotInterval : weapon->getAtkSpeed());
    m_bulletInterval = weapon->getAtkSpeed();
    setAttNum(weapon->getAtkPower());

    WeaponRing* selector = getWeaponSelector();
    if (selector) selector->updateBullet(sid, getMagazine(sid));
    // a weapon that is not reloading is ready with the bullets it has: one
    // turned to with a part of its magazine left fires at once (waiting for
    // a reload that never starts left it silent for good)
    if (!reloading) {
        reloadCB(sid, getMagazine(sid));
    } else if (reloadStarts && selector) {
        // the ring counts the reload and calls reloadCB when it is done
        selector->reloadBullet(sid, getMagazine(sid));
    }
}

void FightRole::reloadCB(int sid, int bullets) {
    m_reloading[sid] = 0;
    const int pose = m_pose;
    m_pose = 0;  // the arming movement may have moved the cat: show the pose again
    changeTexture(pose);
    if (m_weaponNode) m_weaponNode->setVisible(true);
    m_magazine[sid] = bullets;
    // A weapon turned away from can finish its reload in the background: its magazine is stored
    // above, but no action is built. When it is armed later, initWeaponAction finds it ready and
    // calls this method again.
    if (sid != m_currentWeaponSid || !m_currentWeapon) return;
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kGunReady, 0, false, 0.f);
    switch (m_currentWeapon->getBulletType()) {
    case kBulletNormal: m_weaponAction = std::make_unique<WeaponNormalAction>(); break;
    case kBulletLaser: m_weaponAction = std::make_unique<WeaponLaserAction>(); break;
    case kBulletNumberal: m_weaponAction = std::make_unique<WeaponNumberalAction>(3); break;
    case kBulletBomb: m_weaponAction = std::make_unique<WeaponBombAction>(); break;
    case kBulletIce: m_weaponAction = std::make_unique<WeaponIceAction>(m_currentWeapon->getAddtional()); break;
    case kBulletTorpedo: m_weaponAction = std::make_unique<WeaponTorpedoAction>(); break;
    case kBulletElectromagnetic: m_weaponAction = std::make_unique<WeaponElectromagneticAction>(); break;
    default:
        log("FightRole: weapon %d has unknown bullet type %d; it fires normal bullets", sid,
            m_currentWeapon->getBulletType());
        m_weaponAction = std::make_unique<WeaponNormalAction>();
        break;
    }
    updateShotPos();
    notifyWeaponChange(m_magazine[sid], m_currentWeapon->getBulletNum());
}

// ---------------------------------------------------------------------------
// aiming and firing

void FightRole::updateShotPos() {
    // The point is converted through the gun node, so it depends on the gun's rotation and must be
    // worked out again after each turn.
    if (m_muzzle && m_weaponNode) {
        m_shotPos = m_weaponNode->convertToWorldSpace(m_muzzle->getPosition() + Vec2(20, 0));
    } else {
        // no gun picture (torpedo or missing art): fire from above the turret
        m_shotPos = getWorldPosition() + Vec2(0, 50);
    }
}

// Does nothing while no action exists, which includes the time of a reload. Both limits of the arc
// are inside it. Leaving the arc only releases the trigger: direction, angle and pose keep their
// last values.
void FightRole::setShotDir(const Vec2& worldPoint) {
    if (!m_weaponAction) return;
    const Vec2 d = worldPoint - getWorldPosition();
    // A point exactly on the role has no direction and could not be normalised.
    if (d.x == 0 && d.y == 0) return;
    const float a = speedToAngle(d);
    if (a < m_info.aimMinAngle || a > m_info.aimMaxAngle) {
        m_shotAble = false;
        return;
    }
    m_shotAble = true;
    m_weaponDir = d.getNormalized();
    m_aimVector = d;
    m_shotAngle = a;
    // A step of zero moves no clock, but starts a firing cycle now if the cooldown is already
    // over, instead of waiting for the next frame.
    roleUpdate(0.f);
    if (!m_currentWeapon || m_currentWeapon->getBulletType() == kBulletTorpedo) {
        updateShotPos();
        return;
    }
    changeTexture(getCurrentRoleID(a));
    // The rotation comes before updateShotPos, which reads the muzzle from the turned gun.
    if (m_weaponNode) m_weaponNode->setRotation(a);
    updateShotPos();
    if (auto* beam = getChildByName<BulletLaser>("bulletLaser")) {
        // The beam is a child of the role, so the role's position is taken off the world point.
        // This counts on the role's parent space matching world space.
        beam->setPosition(m_shotPos - getPosition());
        beam->setDirection(m_weaponDir);
    }
}

// Runs down the cooldowns, then any burst in progress, then starts a new cycle if the trigger is
// held. The burst comes before the trigger check, so a burst once begun is finished even after the
// trigger is released.
void FightRole::roleUpdate(float dt) {
    m_shotTime -= dt;
    m_shotTime2 -= dt;
    if (m_burstLeft > 0) {
        m_burstTimer -= dt;
        // The loop catches up after a long frame: with a gap of 0.05 s and the timer at 0.05, a
        // step of 0.12 s fires two shots and leaves 0.03 s to the next. Adding the gap instead of
        // assigning it keeps that remainder.
        while (m_burstLeft > 0 && m_burstTimer <= 0.f) {
            // Counted down before the shot, because shot can start a reload and initWeaponAction
            // then sets the counter to 0, which ends the loop.
            --m_burstLeft;
            m_burstTimer += m_burstGap;
            shot();
            // shot has just set this clock to the full bullet interval, and the next shot of the
            // burst would come before it ran out and cost nothing. Zero makes that shot pay as
            // well.
            m_shotTime2 = 0.f;
        }
    }
    if (!m_shotAble || m_shotTime > 0.f) return;
    const int type = m_currentWeapon ? m_currentWeapon->getBulletType() : 0;
    if (!m_currentWeapon || type == kBulletLaser) {
        shot();
    } else if (type == kBulletTorpedo) {
        const std::string movement = "attack_torpedo_" + std::to_string(getCurrentTopedoID(m_shotAngle));
        if (m_armature && m_armature->getAnimation()->hasMovement(movement)) {
            // the launch comes with the movement's "torpedo_out" frame event
            m_armature->getAnimation()->play(movement);
        } else {
            updateShotPos();
            shot();
        }
    } else {
        const int refire = std::max(1, m_currentWeapon->getRefire());
        m_burstLeft = refire;
        // The whole burst fits into a third of the shot interval: with an interval of 0.6 s and a
        // refire of 3 the gap is 0.6 / 9, about 0.067 s, so the shots leave at about 0.067, 0.133
        // and 0.2 s.
        m_burstGap = getShotInterval() / (3.f * float(refire));
        m_burstTimer = m_burstGap;
        if (m_burstGap <= 0.f) roleUpdate(0.f);  // no wait: the burst goes at once
    }
    m_shotTime = getShotInterval();
}

void FightRole::armatureFrameEventCB(const std::string& event, const Vec2& boneWorld) {
    if (event != "torpedo_out") return;
    // The torpedo leaves from the bone that raised the event, so the position has to be stored
    // before shot uses it. The magazine is checked only then, not when the movement starts.
    m_shotPos = boneWorld;
    shot();
}

// One call either fires, re-aims a standing beam, or asks for a reload when nothing can be fired.
// While the ring reports a reload it returns early, with no recoil and no message to the
// delegates.
void FightRole::shot() {
    if (WeaponRing* selector = getWeaponSelector())
        if (m_currentWeapon && selector->isExchangeWeapon(m_currentWeaponSid)) return;

    if (!m_recoil) {
        // Built once and reused for later shots and guns; the two moves cancel out, so the gun
        // ends where it began after 0.13 s.
        m_recoil = EaseElasticInOut::create(
            Sequence::create(MoveBy::create(0.05f, Vec2(0, -20)), MoveBy::create(0.08f, Vec2(0, 20))));
    }
    if (m_weaponNode) {
        // The moves are relative, so a recoil cut off halfway would leave the gun displaced and
        // the next would start from there. The gun is put back to the place initWeaponAction gave
        // it.
        m_weaponNode->stopAction(m_recoil.get());
        m_weaponNode->setPosition(Vec2(0, 50));
    }

    if (m_weaponAction && getMagazine(m_currentWeaponSid) > 0) {
        if (m_weaponNode) m_weaponNode->runAction(m_recoil.get());
        playMovement(poseName(m_pose), false);
        // A beam already standing is only moved and turned; no second one is fired and no task is
        // reported. The bullet count below applies in both cases.
        if (auto* beam = getChildByName<BulletLaser>("bulletLaser")) {
            beam->setPosition(m_shotPos - getPosition());
            beam->setDirection(m_weaponDir);
        } else {
            log("shoting..............");
            const int sid = m_currentWeaponSid;
            if (BattleWorld* battle = BattleWorld::current()) battle->reportTask(TaskSpecifyWeapon, &sid, 1);
            m_weaponAction->shotAction(this, getWorldPosition() + m_aimVector);
        }
        // Shots inside the bullet interval are free: a laser with an atk speed of 0.5 comes here
        // about every 0.05 s but pays roughly one bullet in ten calls.
        if (m_shotTime2 <= 0.f) {
            m_magazine[m_currentWeaponSid] -= 1;
            m_shotTime2 = m_bulletInterval;
        }
    } else if (m_currentWeapon) {
        // Reached with an empty magazine or without an action. Arming the same weapon again with
        // refill starts the reload and drops the rest of a burst.
        if (GameTaskManager::getInstance()->getCurrent(TaskNoReload) >= 0)
            initWeaponAction(m_currentWeaponSid, true);
    }
    if (m_currentWeapon) notifyWeaponChange(getMagazine(m_currentWeaponSid), m_currentWeapon->getBulletNum());
}

// ---------------------------------------------------------------------------
// links

void FightRole::setWeaponSelector(WeaponRing* selector) {
    // A ring that keeps the default getLifeHandle returns an empty handle, which counts as
    // expired, so getWeaponSelector would give null for it from the start. A ring has to override
    // it to be used.
    m_selector = selector;
    m_selectorLife = selector ? selector->getLifeHandle() : std::weak_ptr<const void>();
}

WeaponRing* FightRole::getWeaponSelector() const { return m_selectorLife.expired() ? nullptr : m_selector; }

void FightRole::addRoleDelegate(RoleDeadDelegate* delegate) {
    // A delegate added twice is kept once; otherwise it would be told of each hit twice.
    if (delegate && std::find(m_deadDelegates.begin(), m_deadDelegates.end(), delegate) == m_deadDelegates.end())
        m_deadDelegates.push_back(delegate);
}

void FightRole::removeRoleDelegate(RoleDeadDelegate* delegate) {
    m_deadDelegates.erase(std::remove(m_deadDelegates.begin(), m_deadDelegates.end(), delegate), m_deadDelegates.end());
}

void FightRole::addWeaponDelegate(WeaponChangeDelegate* delegate) {
    if (delegate &&
        std::find(m_weaponDelegates.begin(), m_weaponDelegates.end(), delegate) == m_weaponDelegates.end())
        m_weaponDelegates.push_back(delegate);
}

void FightRole::removeWeaponDelegate(WeaponChangeDelegate* delegate) {
    m_weaponDelegates.erase(std::remove(m_weaponDelegates.begin(), m_weaponDelegates.end(), delegate),
                            m_weaponDelegates.end());
}

// Works on a copy, so a delegate may remove itself while told; one removed by another during the
// loop is still called this time.
void FightRole::notifyWeaponChange(int bullets, int capacity) {
    const auto delegates = m_weaponDelegates;
    for (WeaponChangeDelegate* d : delegates) d->weaponChanged(bullets, capacity);
}
