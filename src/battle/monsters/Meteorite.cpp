/*
 * Keeps a monster hidden for a while, then lets it fall until damage, a contact or the edge of the
 * field ends it. start leaves the node invisible with its collisions off; a one-shot timer then
 * enters Move and begins the per-frame monsterUpdate. defense takes the damage and calls die once
 * health is below 1, which drops bonuses and counts the shot, while attacking and checkBoundry end
 * the life without either. All three ways out go through changeState(Dead) before toDestory.
 */
#include "battle/monsters/Meteorite.h"

#include "battle/BattleWorld.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletIce.h"
#include "battle/effects/EffectManager.h"
#include "battle/role/WeaponAction.h"
#include "battle/tasks/GameTaskManager.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Director.h"
#include "engine/ui/LoadingBar.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "monsterUpdate";
constexpr const char* kFallKey = "meteoriteFall";
}  // namespace

Meteorite* Meteorite::create(const MonsterInfo& info) { return createAutoreleased<Meteorite>(info); }

bool Meteorite::init(const MonsterInfo& info) {
    if (Node* bar = getHealthBar()) bar->setVisible(false);
    detachArmature();
    if (!MonsterBase::init(info)) return false;
    setisActiveCol(false);
    attachArmature(info.file, 0);
    initBlood(info.hp, false, Vec2());
    setWeaponAction(nullptr);
    return true;
}

void Meteorite::start() {
    setVisible(false);
    m_armature->setVisible(true);
    if (m_armature->getAnimation()->hasMovement("idle")) m_armature->getAnimation()->play("idle", -1, 1);
    // A square centred on the node: with a half side of 70 it runs from -70 to 70 on both axes,
    // whatever the picture's size.
    const Rect box(-kHalfSide, -kHalfSide, 2 * kHalfSide, 2 * kHalfSide);
    setDefRect(box);
    setActRect(box);
    changeState(MonsterState::Appear);
    scheduleOnce(
        [this](float) {
            setVisible(true);
            changeState(MonsterState::Move);
            schedule([this](float dt) { monsterUpdate(dt); }, 0.f, kUpdateKey);
        },
        kHiddenSeconds, kFallKey);
}

void Meteorite::monsterUpdate(float dt) {
    RefPtr<Meteorite> keep(this);  // leaving the field ends this life
    switch (getMonsterState()) {
    case MonsterState::Move: updatePos(enemyDelta(dt)); break;
    case MonsterState::Slowed:
        // Slowed does not call updatePos, so the meteorite hangs still, and its time runs on the
        // plain dt instead of the enemy clock used for falling.
        setSlowndownTime(getSlowndownTime() - dt);
        if (getSlowndownTime() <= 0) changeState(MonsterState::Move);
        break;
    default: break;
    }
    checkBoundry();
}

void Meteorite::checkBoundry() {
    if (isLifeEnded() || getMonsterType() != MonsterInfo::TypeMeteorite) return;
    const Vec2 pos = getPosition();
    // There is no test for the top edge, so a meteorite may wait or fall above the field.
    if (pos.x < 0.f || pos.x > 720.f || pos.y < 0.f) {
        changeState(MonsterState::Dead);
        toDestory();
    }
}

void Meteorite::changeState(MonsterState state) {
    // A repeated state does nothing, so the task for Dead is not reported twice in a row.
    if (state == getMonsterState()) return;
    setMonsterState(state);
    if (state == MonsterState::Move) {
        setisActiveCol(true);
    } else if (state == MonsterState::Dead) {
        if (BattleWorld* world = BattleWorld::current()) {
            const int id = getMonsterID();
            world->reportTask(TaskHitMonster, &id, 1);
        }
        setisActiveCol(false);
    }
}

void Meteorite::attacking(Entity* other) {
    if (!other || isLifeEnded()) return;
    changeState(MonsterState::Dead);
    toDestory();
}

void Meteorite::defense(Entity* attacker) {
    if (!attacker || isLifeEnded() || getMonsterState() == MonsterState::Dead) return;
    BattleWorld* world = BattleWorld::current();
    int weaponID = 0;
    switch (attacker->getMyType()) {
    case ObjType::AOE: {
        AOEEntity* area = takeAreaHit(attacker);
        if (!area) return;
        weaponID = area->getAOEID();
        break;
    }
    case ObjType::Bullet: {
        auto* bullet = dynamic_cast<BulletBase*>(attacker);
        if (!bullet) return;
        switch (bullet->getBulletType()) {
        case BulletInfo::TypeNormal: attackedBy(attacker, 0); break;
        case BulletInfo::TypeLaser:
            // laserContact decides from the frame time whether this contact counts as a tick; a
            // tick passes on a tenth of the attack, 50 for a bullet of 500.
            if (laserContact(bullet, Director::getInstance()->getDeltaTime())) attackedBy(bullet->getAttNum() / 10);
            break;
        case BulletInfo::TypeIce:
            attackedBy(attacker, 0);
            // A further ice hit while slowed sets the time anew, though changeState then has
            // nothing to do.
            if (auto* ice = dynamic_cast<BulletIce*>(bullet)) setSlowndownTime(ice->getIcePower());
            changeState(MonsterState::Slowed);
            break;
        default: return;
        }
        weaponID = bullet->getWeaponID();
        break;
    }
    default: return;
    }
    if (getiHP() >= 1) return;
    if (world) world->reportTask(TaskWeaponKill, &weaponID, 1);
    die();
}

void Meteorite::die() {
    BattleWorld* world = BattleWorld::current();
    if (world && world->getRole()) generateBonus(world->getRoleWorldPosition());
    // The effect takes its place and parent from the meteorite, so it is started before toDestory
    // ends the life.
    EffectManager::getInstance()->playEffect(EffectType::MeteoriteBoom, getPosition(), getParent());
    changeState(MonsterState::Dead);
    toDestory();
    if (world) world->countMonsterShot();
}
