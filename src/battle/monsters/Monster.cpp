/*
 * Runs a field monster as a state machine: monsterUpdate moves it and lets it shoot, changeState
 * does the entry actions of a new state, and toDestory ends the life. Hits arrive through defense,
 * which takes damage and may slow the monster; contacts arrive through attacking, where a bubble
 * captures it and anything else ends it. Only a death by damage goes through die, with its bonuses
 * and kill count; a contact or leaving the field skips them. Objects are reused, so init first
 * clears what the former life left, and start needs the position already set.
 */
#include "battle/monsters/Monster.h"

#include <cmath>
#include <vector>

#include "app/GameGlobal.h"
#include "app/ShakeAction.h"
#include "battle/BattleWorld.h"
#include "battle/role/FightRole.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletElectromagnetic.h"
#include "battle/bullets/BulletIce.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/Toast.h"
#include "battle/entity/CollisionEntity.h"
#include "battle/role/WeaponAction.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/scene/Director.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
constexpr double kWavePi = 3.14159265358979323846;
constexpr const char* kUpdateKey = "monsterUpdate";
constexpr const char* kDeadSound = GameSounds::kMonsterDead;
constexpr int kEffectZ = 10;
constexpr int kCollisionZ = 10;
constexpr int kGuideZ = 100;
// Tutorial steps that stop the first monster to come into view.
constexpr int kGuideStepA = 20, kGuideStepB = 54;
// The step after which the second level of the first star shows its next
// tutorial once a monster has died.
constexpr int kDelayGuideStep = 57;

// monsterUpdate looks for the ice block among the monster's children by this name, so it has to
// match the name the block is given when shown.
std::string iceBlockName(const Node* node) { return std::string(EffectManager::sizeWord(node)) + "_ice_full"; }

// Turns the saved guide index into a step: 140 gives (140 - 100) / 2 = 20, which is kGuideStepA,
// and 208 gives 54, which is kGuideStepB.
int guideStep() { return (GameConfig::getInstance()->getSaveGuideIndex() - 100) / 2; }
}  // namespace

Monster::Monster() = default;
Monster::~Monster() = default;

Monster* Monster::create(const MonsterInfo& info) { return createAutoreleased<Monster>(info); }


// Walks a copy of the child list, because removeFromParent changes the node's own list during the
// loop.
void Monster::removeEffectChildren() {
    // ice blocks, crackles and the like; the health bar stays for the next life
    for (Node* child : std::vector<Node*>(getChildren())) {
        if (child == getHealthBar() || child == getHealthBarBackground()) continue;
        child->removeFromParent();
    }
}

bool Monster::init(const MonsterInfo& info) {
    detachArmature();
    removeEffectChildren();
    m_actionStyle.reset();
    m_bubble = nullptr;
    m_bubbleLife.reset();
    if (!MonsterBase::init(info)) return false;
    // The picture has to be attached before the bar is placed, since the bar's offset is half the
    // picture's height: a picture 200 high puts it at y = -100.
    attachArmature(info.file, 0);
    // the bar shows from the start, under the picture
    initBlood(info.hp, true, Vec2(0, -getMySize().size.height * 0.5f));
    initAttType();
    if (getMonsterSkill() == MonsterInfo::SkillFadeInOut) {
        auto style = std::make_unique<MAction_FadeInout>();
        style->bindHost(this);
        style->setFadeInOutTime(MAction_FadeInout::kDefaultFadeTime);
        m_actionStyle = std::move(style);
    }
    return true;
}

// The weapon is cleared first, so a monster of another type, or one with a bullet type not listed
// here, ends up with none. shootingStep copes with that by restarting its timer without a shot.
void Monster::initAttType() {
    setWeaponAction(nullptr);
    if (getMonsterType() != MonsterInfo::TypeNormal) return;
    switch (getBulletType()) {
    case BulletInfo::TypeNormal: setWeaponAction(std::make_unique<WeaponNormalAction>()); break;
    case BulletInfo::TypeLaser: setWeaponAction(std::make_unique<WeaponLaserAction>()); break;
    case BulletInfo::TypeBomb: setWeaponAction(std::make_unique<WeaponBombAction>()); break;
    default: break;
    }
}

Rect Monster::getMySize() const { return MonsterBase::getMySize(m_armature.get(), kPlaceholderSize); }

void Monster::start() {
    // The wave movement swings around this height, so the position must be set before start;
    // moving the node later does not shift the centre of the wave.
    m_centerPos = getPosition();
    ArmatureAnimation* animation = m_armature ? m_armature->getAnimation() : nullptr;
    if (animation && animation->hasMovement("idle")) animation->play("idle", -1, 1);
    const Rect box = getMySize();
    setContentSize(box.size);
    if (animation) {
        // the callback is cleared when the armature goes, so this never outlives it
        animation->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& id) {
            if (type == MovementEventType::COMPLETE && id == "hit") playActionOrIgnore("idle");
        });
    }
    setVisible(true);
    if (m_armature) m_armature->setVisible(true);
    changeState(MonsterState::Appear);
    // the hit box is 60 % of the picture, placed by the armature's anchor
    const Vec2 anchor = m_armature ? m_armature->getAnchorPoint() : Vec2::ANCHOR_MIDDLE;
    // For a picture of 200 x 100 anchored in its middle the box starts at (-60, -30) and measures
    // 120 x 60, so it stays centred on the picture.
    const float w = box.size.width, h = box.size.height;
    const Rect rect(-w * anchor.x * 0.6f, -h * anchor.y * 0.6f, w * 0.6f, h * 0.6f);
    setDefRect(rect);
    setActRect(rect);
    schedule([this](float dt) { monsterUpdate(dt); }, 0.f, kUpdateKey);
}

void Monster::playActionOrIgnore(const std::string& movement) {
    ArmatureAnimation* animation = m_armature ? m_armature->getAnimation() : nullptr;
    if (animation && animation->hasMovement(movement)) animation->play(movement);
}

// A wave monster's height follows from its x and not from time: at x = 0 it is at the centre
// height, and at half of kWaveHalfLength the sine is 1 and it is kWaveAmplitude above. The speed
// is not written back here, so the acceleration adds to this step alone and does not build up.
void Monster::moveStep(float enemyDt) {
    if (getMonsterType() == MonsterInfo::TypeWave) {
        const float x = getPositionX() + (getSpeed().x + enemyDt * getAccelerate().x) * enemyDt;
        const float y = m_centerPos.y + kWaveAmplitude * static_cast<float>(std::sin(kWavePi * x / kWaveHalfLength));
        setPosition(Vec2(x, y));
    } else {
        updatePos(enemyDt);
    }
}

// The timer runs only while the monster is strictly inside the shot band, and keeps its value
// outside it. After a shot it restarts at the full interval, so an overshoot is dropped: with 2 s
// between shots, a shot 0.01 s late is still followed by 2 s.
void Monster::shootingStep(float enemyDt) {
    if (!getCanShot()) return;
    const float y = getPositionY();
    if (!(y > kShotBandLow && y < kShotBandHigh)) return;
    setShotTimer(getShotTimer() - enemyDt);
    if (getShotTimer() > 0) return;
    if (getWeaponAction()) shot();
    setShotTimer(getShotInterval());
}

void Monster::endSlowdown() {
    // a late effect end finds a monster that has moved on (or died) meanwhile
    if (getMonsterState() != MonsterState::Slowed || isLifeEnded()) return;
    // monsterUpdate starts no new ending while this flag is set, so it has to be cleared before
    // the monster can be frozen again.
    setSlowndownEnding(false);
    setSlowndownType(BulletSlownType::None);
    changeState(MonsterState::Move);
}

void Monster::monsterUpdate(float dt) {
    RefPtr<Monster> keep(this);  // a step may end this life
    // When the style's update returns false it has taken over this frame: the monster neither
    // moves nor shoots and its slow-down does not count, but it can still leave the field.
    if (m_actionStyle && !m_actionStyle->actionUpdate(dt)) {
        checkBoundry();
        return;
    }
    const float enemyDt = enemyDelta(dt);
    switch (getMonsterState()) {
    case MonsterState::Appear:
    case MonsterState::Move:
    case MonsterState::CapturedMove:
        // Appear lasts until the first update that gets this far, and the monster already moves in
        // that same frame.
        if (getMonsterState() == MonsterState::Appear) changeState(MonsterState::Move);
        moveStep(enemyDt);
        if (getMonsterType() != MonsterInfo::TypeWave) shootingStep(enemyDt);
        // Once in Guide, none of the cases of this switch applies, so the monster stands still
        // until guideEndFun returns it to Move.
        if (getPositionY() <= 1220.f) {
            const int step = guideStep();
            if (step == kGuideStepA || step == kGuideStepB) changeState(MonsterState::Guide);
        }
        break;
    case MonsterState::Slowed:
        // a slow-down is the player's weapon working: its time, and the
        // shots a frozen monster still fires, run on the plain clock (a
        // freeze skill on top does not lengthen the ice)
        setSlowndownTime(getSlowndownTime() - dt);
        // The time stays at or below 0 while the ice breaks, so without the ending flag the
        // breaking effect would be started again on each frame.
        if (getSlowndownTime() <= 0 && !getSlowndownEnding()) {
            switch (getSlowndownType()) {
            case BulletSlownType::RoleIce:
                // the ice breaks first; a monster whose block never showed
                // (a missing picture) has nothing to break and goes on at once
                if (getChildByName(iceBlockName(this))) {
                    setSlowndownEnding(true);
                    EffectManager::getInstance()->playArmedEffect(IceEffect::IcePiece, Vec2(0, -20), this, kEffectZ,
                                                                  [this] { endSlowdown(); });
                } else {
                    endSlowdown();
                }
                break;
            case BulletSlownType::RoleElectromagnetic:
            case BulletSlownType::PetElectromagnetic:
                // the electric effect's end moves the monster on
                break;
            default: endSlowdown(); break;
            }
        }
        shootingStep(dt);
        break;
    default: break;
    }
    checkBoundry();
}

// Wave monsters have their own limits: they may be as far left as x = -110, and there is no test
// for the bottom edge. For the others the field is 0 to 720 by 0 to 1480, edges included, and only
// a way out through the bottom hurts the cat.
void Monster::checkBoundry() {
    if (isLifeEnded() || getMonsterState() == MonsterState::Dead) return;
    const Vec2 pos = getPosition();
    if (getMonsterType() == MonsterInfo::TypeWave) {
        if (pos.x > 720.f || pos.x < -110.f || pos.y > 1480.f) {
            changeState(MonsterState::Dead);
            toDestory();
        }
        return;
    }
    if (!(pos.x < 0.f || pos.x > 720.f || pos.y < 0.f || pos.y > 1480.f)) return;
    BattleWorld* scene = BattleWorld::current();
    FightRole* cat = scene ? scene->getRole() : nullptr;
    Node* logic = scene ? scene->getLogicLayer() : nullptr;
    if (pos.y < 0.f && cat && logic) {
        // the monster that slipped past still hurts the cat
        CollisionInfo info;
        info.attack = getAttNum();
        // Start and target are both converted to the logic layer's space, because the hit is added
        // to that layer.
        info.targetPos = logic->convertToNodeSpace(cat->getWorldPosition());
        if (CollisionEntity* hit = CollisionEntity::create(info)) {
            hit->setPosition(logic->convertToNodeSpace(getWorldPosition()));
            logic->addChild(hit, kCollisionZ);
            scene->addEnemy(hit);
            hit->start();
        }
    }
    changeState(MonsterState::Dead);
    toDestory();
}

// Entering the current state again does nothing. A second ice hit on a slowed monster therefore
// shows no second block, and a second call for Dead does not repeat the sound and the task
// reports.
void Monster::changeState(MonsterState state) {
    if (state == getMonsterState()) return;
    // The state is stored before its entry actions run, because these may call back at once: an
    // electric effect without pictures ends immediately, and endSlowdown acts only if it already
    // finds Slowed.
    setMonsterState(state);
    switch (state) {
    case MonsterState::Appear:
    case MonsterState::Move:
    case MonsterState::CapturedMove: setisActiveCol(true); break;
    case MonsterState::Captured:
        // Collisions are off while the captured monster shakes; CapturedMove turns them on again,
        // and from there it moves and shoots like Move.
        setisActiveCol(false);
        runAction(Sequence::create(ShakeAction::createWithStrength(0.3f, 8.f, 0.f),
                                   CallFunc::create([this] { changeState(MonsterState::CapturedMove); })));
        break;
    // Every death comes through here, by damage, by contact or by leaving the field, so these two
    // reports do not depend on the player having shot the monster.
    case MonsterState::Dead: {
        GameMusicTools::getInstance()->playSoundEffect(kDeadSound, 0, false, 0.f);
        if (BattleWorld* battle = BattleWorld::current()) {
            battle->reportTask(TaskMonsterNum, nullptr, 0);
            const int id = getMonsterID();
            battle->reportTask(TaskHitMonster, &id, 1);
        }
        setisActiveCol(false);
        break;
    }
    case MonsterState::Guide: {
        BattleWorld* scene = BattleWorld::current();
        Node* guide = scene ? scene->createFightGuide([this] { guideEndFun(); }) : nullptr;
        // Setting the state without entry actions is enough here, since monsterUpdate enters Guide
        // from a moving state, whose collisions are already on.
        if (!guide) {
            // no tutorial to wait for: the monster goes straight on
            setMonsterState(MonsterState::Move);
            break;
        }
        // the guide's claw finds the monster it stopped by this name
        setName("monsterguide1");
        scene->pauseGameLogic(GameState::Paused);
        scene->addOverlay(guide, kGuideZ);
        break;
    }
    case MonsterState::Slowed: {
        EffectManager* effects = EffectManager::getInstance();
        switch (getSlowndownType()) {
        case BulletSlownType::RoleIce: effects->playArmedEffect(IceEffect::IceFull, Vec2(0, -20), this, kEffectZ); break;
        case BulletSlownType::PetIce: effects->playArmedEffect(IceEffect::PetSpit, Vec2(0, -20), this, kEffectZ); break;
        case BulletSlownType::RoleElectromagnetic:
        case BulletSlownType::PetElectromagnetic: {
            // the effect's end frees the monster (at once when its pictures
            // are missing)
            const IceEffect effect = getSlowndownType() == BulletSlownType::RoleElectromagnetic
                                         ? IceEffect::Electronic
                                         : IceEffect::ElectronicCw3;
            effects->playArmedEffect(effect, Vec2(), this, kEffectZ, [this] { endSlowdown(); });
            break;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
}

// The end callback of the guide made in changeState. It undoes the pause set there and then moves
// the monster on.
void Monster::guideEndFun() {
    if (BattleWorld* scene = BattleWorld::current()) scene->changeState(GameState::Playing);
    changeState(MonsterState::Move);
}

// Called from defense once health is below 1. The bonuses and the effect, which uses the monster's
// position and parent, come before toDestory; the shot is counted last, when this life has already
// ended.
void Monster::die() {
    BattleWorld* scene = BattleWorld::current();
    if (scene && scene->getEffectLayer()) Toast::showCombo(scene->getEffectLayer(), Vec2(330, 400), 0.5f);
    if (scene) scene->reportMonsterKilled(1);
    if (scene) generateBonus(scene->getRoleWorldPosition());
    EffectManager::getInstance()->playEffect(EffectType::MonsterDead, getPosition(), getParent());
    changeState(MonsterState::Dead);
    if (scene && scene->getStarID() == 1 && scene->getTollgateIndex() == 2 && guideStep() == kDelayGuideStep)
        scene->runDelayGuide(7.0f, "");
    toDestory();
    if (scene) scene->countMonsterShot();
}

// Each kind of attacker deals its damage in its own case, and the check at the end then calls die
// for all of them. Kills by an area or a bullet are first reported with the weapon's id, while a
// kill by a pet has no such report. An attacker of an unknown kind returns early and changes
// nothing.
void Monster::defense(Entity* attacker) {
    if (!attacker || isLifeEnded() || getMonsterState() == MonsterState::Dead) return;
    // The style is asked first and can refuse the hit, in which case there is no damage, animation
    // or slow-down.
    if (m_actionStyle && !m_actionStyle->defence(attacker)) return;
    BattleWorld* battle = BattleWorld::current();
    switch (attacker->getMyType()) {
    case ObjType::AOE: {
        AOEEntity* area = takeAreaHit(attacker);
        if (!area) return;
        playActionOrIgnore("hit");
        if (getiHP() < 1) {
            const int id = area->getAOEID();
            if (battle) battle->reportTask(TaskWeaponKill, &id, 1);
        }
        break;
    }
    case ObjType::Pet:
        playActionOrIgnore("hit");
        attackedBy(attacker, 0);
        break;
    case ObjType::Bullet: {
        auto* bullet = dynamic_cast<BulletBase*>(attacker);
        if (!bullet) return;
        switch (bullet->getBulletType()) {
        case BulletInfo::TypeNormal:
            attackedBy(attacker, 0);
            playActionOrIgnore("hit");
            break;
        case BulletInfo::TypeLaser:
            // A laser touches the monster over many frames, so laserContact picks the frames that
            // count; a counted one passes on a tenth of the attack, 30 for a bullet of 300.
            if (laserContact(bullet, Director::getInstance()->getDeltaTime())) {
                playActionOrIgnore("hit");
                attackedBy(bullet->getAttNum() / 10);
            }
            break;
        case BulletInfo::TypeIce:
            attackedBy(attacker, 0);
            // Time and type have to be set before changeState, whose Slowed entry chooses the
            // effect by the type. A hit on a monster already slowed renews the time.
            if (auto* ice = dynamic_cast<BulletIce*>(bullet)) {
                setSlowndownTime(ice->getIcePower());
                setSlowndownType(ice->getSlownType());
            }
            changeState(MonsterState::Slowed);
            break;
        case BulletInfo::TypeElectromagnetic:
            // Without a host the style no longer lets a faded monster be hit (see
            // canBeHitWhileInactive). Slowed leaves the collisions as they were; the Move that
            // follows the electric effect turns them on.
            if (m_actionStyle) m_actionStyle->bindHost(nullptr);
            if (auto* em = dynamic_cast<BulletElectromagnetic*>(bullet)) setSlowndownType(em->getSlownType());
            // No slow-down time is set for this bullet, because the end of the effect and not the
            // timer frees the monster.
            changeState(MonsterState::Slowed);
            attackedBy(attacker, 0);
            break;
        default: return;
        }
        if (getiHP() < 1) {
            const int id = bullet->getWeaponID();
            if (battle) battle->reportTask(TaskWeaponKill, &id, 1);
        }
        break;
    }
    default: return;
    }
    if (getiHP() < 1) die();
}

// Touching anything but a bubble ends the monster without bonuses or a kill count. A bubble
// captures it instead, unless another living bubble already holds it.
void Monster::attacking(Entity* other) {
    if (!other || isLifeEnded()) return;
    if (other->getMyType() != ObjType::Bubble) {
        changeState(MonsterState::Dead);
        toDestory();
        return;
    }
    // one bubble at a time: a bubble that has died since no longer holds it
    if (m_bubble && !m_bubbleLife.expired()) return;
    m_bubble = other;
    // The bare pointer cannot show that the bubble's life is over; the handle expires with that
    // life, and the test above relies on it.
    m_bubbleLife = other->getLifeHandle();
    addLifeObserver(other);
    changeState(MonsterState::Captured);
}

// The guard makes a second call harmless. The picture, effects, weapon and style are let go before
// the base class ends the life, and detaching the armature also drops the movement callback that
// refers to this monster.
void Monster::toDestory() {
    if (isLifeEnded()) return;
    detachArmature();
    removeEffectChildren();
    setWeaponAction(nullptr);
    m_actionStyle.reset();
    MonsterBase::toDestory();
}

// True for a faded monster whose style still has its host; this is the exception isHittableBy
// makes for monsters with collisions off.
bool Monster::canBeHitWhileInactive() const {
    return getMonsterState() == MonsterState::Faded && m_actionStyle && m_actionStyle->getHost() && !isLifeEnded();
}

// With collisions on, any attacker may hit. With them off, a faded monster can be reached by an
// electromagnetic bullet alone, so normal, laser and ice bullets, areas and pets pass it by.
bool Monster::isHittableBy(const Entity* attacker) const {
    if (getisActiveCol()) return true;
    if (!canBeHitWhileInactive() || !attacker || attacker->getMyType() != ObjType::Bullet) return false;
    const auto* bullet = dynamic_cast<const BulletBase*>(attacker);
    return bullet && bullet->getBulletType() == BulletInfo::TypeElectromagnetic;
}
