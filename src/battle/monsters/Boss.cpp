/*
 * Drives a boss from its entry to its death: changeState does the one-time work of a state,
 * monsterUpdate the work of each frame. After the slide in, launchAi builds the actions and bossAi
 * ticks them; a wait that ends picks an attack or a move, and perhaps a shield. Attacks come back
 * through shotThrowStones, whose countdown m_nextVolley asks for their next step. Ice takes the
 * attacks away until the thaw builds the actions afresh. Hits enter through defense, and a deadly
 * one leads through the dying and dead states to clearBoss.
 */
#include "battle/monsters/Boss.h"

#include <algorithm>
#include <cmath>

#include "app/ShakeAction.h"
#include "battle/BattleWorld.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletIce.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/Toast.h"
#include "battle/monsters/AIAction.h"
#include "battle/monsters/AttackAIAction.h"
#include "battle/monsters/DefenseAIAction.h"
#include "battle/monsters/Monster.h"
#include "battle/role/FightRole.h"
#include "battle/role/WeaponAction.h"
#include "battle/tasks/GameTaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "bossUpdate";
constexpr int kEffectZ = 10;
constexpr float kPlaceholderSize = 200.f;
constexpr float kBossLaserFirstTick = 0.25f;
constexpr float kBossLaserTickInterval = 1.0f;
constexpr int kComeInTag = 0xB055;
const Vec2 kIcePosition(0, -80);

std::mt19937& randomEngine() {
    // Inside a battle the draws come from the battle's own engine; the director's serves only when
    // there is no battle.
    if (BattleWorld* world = BattleWorld::current()) return world->getRandomEngine();
    return Director::getInstance()->getRandomEngine();
}
}  // namespace

Boss::Boss() = default;
Boss::~Boss() = default;

Boss* Boss::create(const MonsterInfo& info) { return createAutoreleased<Boss>(info); }

uint32_t Boss::drawRandom() const { return static_cast<uint32_t>(randomEngine()()); }

float Boss::drawUnit() const { return static_cast<float>(double(drawRandom()) / 4294967296.0); }

// Level 5 gives 2.5 s; from level 20 on it stays at 1 s.
float Boss::attackIntervalFor(int level) { return std::max(3.f - 0.1f * static_cast<float>(level), 1.f); }

// Level 10 gives 9 s; from level 50 on it stays at 5 s.
float Boss::defenseIntervalFor(int level) { return std::max(10.f - 0.1f * static_cast<float>(level), 5.f); }

int Boss::reverseMoveDir(int flags) {
    int out = 0;
    if (flags & kMoveUp) out |= kMoveDown;
    if (flags & kMoveDown) out |= kMoveUp;
    if (flags & kMoveLeft) out |= kMoveRight;
    if (flags & kMoveRight) out |= kMoveLeft;
    return out;
}

// Weighted choice by running totals. With current weights 1 and 7 the bounds are 1 and 8; a draw
// of 13 gives 13 % 8 = 5, and the first bound above 5 is the second action's. Null when no
// candidate is ready or the weights add up to 0.
AIAction* Boss::chooseWeighted(const std::vector<AIAction*>& candidates, uint32_t draw) {
    std::vector<std::pair<AIAction*, long long>> bounds;
    long long total = 0;
    for (AIAction* action : candidates) {
        // a running action is not started again over itself
        if (!action || action->getCooldownLeft() > 0 || action->getStatus() == RunStatus::RunRunning) continue;
        total += std::max(0, action->getCurWeight());
        bounds.emplace_back(action, total);
        // Raised after the bound was taken, so it counts from the next draw on. Every candidate
        // that took part grows, chosen or not; those cooling down or running keep their weight.
        action->setCurWeight(action->getCurWeight() + action->getWeight());
    }
    if (total <= 0) return nullptr;
    const long long r = static_cast<long long>(draw % static_cast<unsigned long long>(total));
    for (auto& [action, bound] : bounds)
        if (bound > r) return action;
    return nullptr;
}

// ---------------------------------------------------------------------------
// life

void Boss::buildArmature(const std::string& file) {
    // the loading scene normally brings the battle's armatures; one it
    // missed is loaded here, once
    Armature* armature = createArmatureOf(file, getMonsterID());
    m_armature = armature;
    if (ArmatureAnimation* animation = armature->getAnimation()) {
        if (animation->hasMovement("idle")) animation->play("idle", -1, 1);
        // the callback goes with the armature, so it never outlives it
        animation->setMovementEventCallFunc([animation](Armature*, MovementEventType type, const std::string& id) {
            // A hit is a one-off movement, so its end has to bring idle back; the check of the id
            // keeps other movements from doing the same.
            if (type == MovementEventType::COMPLETE && id == "hit" && animation->hasMovement("idle"))
                animation->play("idle", -1, 1);
        });
    }
    addChild(armature, 1);
}

Rect Boss::getMySize() const { return MonsterBase::getMySize(m_armature.get(), kPlaceholderSize); }

bool Boss::init(const MonsterInfo& info) {
    detachArmature();
    removeShield();
    // a boss handed out again by the pool starts with no actions
    m_actions.clear();
    m_attackActions.clear();
    m_defenseActions.clear();
    m_freeActions.clear();
    // Destroys the actions themselves; the lists above hold plain pointers into m_owned and are
    // emptied first.
    m_owned.clear();
    m_waitAction = nullptr;
    m_curAction = m_curAttackAction = nullptr;
    m_attTimer = m_defTimer = 0;
    m_attIntervalBase = m_attInterval = m_defIntervalBase = m_defInterval = 0;
    m_moveFlags = 0;
    // A negative value means no volley is due; 0 would fire on the next update.
    m_nextVolley = -1.f;
    m_laserTicks.clear();
    if (!MonsterBase::init(info)) return false;
    setMyType(ObjType::Boss);
    m_bossLevel = info.level;
    buildArmature(info.file);
    // Set directly, not through changeState, so that none of a state's work runs here and start
    // finds a state other than BossComeIn to change from.
    m_state = BossStatus::BossIdle;
    // Measured only now, because the size is taken from the armature just built.
    const float h = getMySize().size.height;
    initBlood(info.hp, true, Vec2(0, h * 0.5f + 20));
    for (Node* bar : {static_cast<Node*>(getHealthBar()), static_cast<Node*>(getHealthBarBackground())}) {
        if (!bar) continue;
        bar->setScale(kBarScaleX, kBarScaleY);
        bar->setVisible(true);
    }
    setisBloodShowing(true);
    // Kept for the whole life: launchAi makes the attacks and shields from this list again after
    // each thaw.
    m_attackInfos = info.attacks;
    return true;
}

// Needs a successful init before it. The boss is lifted by twice its height, and the change to
// BossComeIn then slides it down to its fighting place.
void Boss::start() {
    setSpeed(Vec2());
    setAccelerate(Vec2());
    setCurrentAccSpeed(Vec2());
    const float h = getMySize().size.height;
    setPosition(getPosition() + Vec2(0, 2 * h));
    setVisible(true);
    setisActiveCol(true);
    setDefRect(Rect(-150, -50, 300, 100));
    setActRect(Rect(-150, -50, 300, 100));
    changeState(BossStatus::BossComeIn);
    schedule([this](float dt) { monsterUpdate(dt); }, 0.f, kUpdateKey);
    GameMusicTools::getInstance()->playSoundEffect(kWarningSound, 0, false, 0.f);
}

void Boss::bossComeIn() {
    const float h = getMySize().size.height;
    // Keeps the x and puts the top edge of a centred picture 100 points below 1280: a height of
    // 200 gives y = 1080.
    const Vec2 to(getPositionX(), 1280.f - h * 0.5f - 100.f);
    Action* slide = Sequence::create(MoveTo::create(kComeInTime, to),
                                     CallFunc::create([this] { changeState(BossStatus::BossReady); }));
    slide->setTag(kComeInTag);
    runAction(slide);
}

void Boss::changeState(BossStatus state) {
    // A change to the present state does nothing, so entry work is not repeated. The new state is
    // stored before the switch because some cases change the state again from inside, as BossReady
    // does.
    if (state == m_state) return;
    m_state = state;
    switch (state) {
    case BossStatus::BossIdle:
        setSpeed(Vec2());
        break;
    case BossStatus::BossComeIn: bossComeIn(); break;
    case BossStatus::BossReady:
        setisActiveCol(true);
        changeState(BossStatus::BossFight);
        break;
    case BossStatus::BossFight: launchAi(); break;
    case BossStatus::BossDying: {
        // Has to come before collisions are switched off below: completing a running action
        // switches them on again.
        aiStopAllAction();
        removeShield();
        // A boss can be killed while it slides in; left running, the slide would end by turning
        // the dying boss to BossReady and so into the fight.
        stopActionByTag(kComeInTag);
        if (m_armature && m_armature->getAnimation()) m_armature->getAnimation()->stop();
        setisActiveCol(false);
        runDeadAnim();
        BattleWorld* world = BattleWorld::current();
        if (world && world->getEffectLayer()) Toast::showCombo(world->getEffectLayer(), Vec2(330, 400), 0.5f);
        break;
    }
    case BossStatus::BossDead:
        setSpeed(Vec2());
        setAccelerate(Vec2());
        setCurrentAccSpeed(Vec2());
        aiStopAllAction();
        // The life ends a moment later, from an action, and not inside the update or callback that
        // brought the boss here.
        runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { clearBoss(); })));
        break;
    case BossStatus::BossFrozen:
        // Attacks are deleted, not paused. Waits and moves stay in their lists, and launchAi makes
        // the attacks again after the thaw.
        aiStopAttackAction();
        EffectManager::getInstance()->playArmedEffect(IceEffect::IceFull, kIcePosition, this, kEffectZ);
        break;
    }
}

void Boss::monsterUpdate(float dt) {
    RefPtr<Boss> keep(this);  // a step may end this life
    const float enemyDt = enemyDelta(dt);
    // Moves first, so the area check of a free move sees this frame's place.
    updatePos(enemyDt);
    switch (m_state) {
    case BossStatus::BossDying:
        // A second way to the end besides the shake of runDeadAnim; while the state is BossDead,
        // changeState ignores the later of the two.
        if (getPositionY() <= 50.f) changeState(BossStatus::BossDead);
        break;
    case BossStatus::BossFight: bossAi(enemyDt); break;
    case BossStatus::BossFrozen:
        // Still ticked in the ice: with the attack list empty, the choice falls to a move or a
        // wait.
        bossAi(enemyDt);
        setSlowndownTime(getSlowndownTime() - enemyDt);
        // The flag keeps the breaking of the ice from being started again on every frame until the
        // thaw runs.
        if (getSlowndownTime() <= 0 && !getSlowndownEnding()) {
            setSlowndownEnding(true);
            auto thaw = [this] {
                // the ice may break after the boss has died
                if (isLifeEnded() || m_state != BossStatus::BossFrozen) return;
                setSlowndownEnding(false);
                // Entering the fight calls launchAi, which brings the attacks back.
                changeState(BossStatus::BossFight);
            };
            const std::string block = std::string(EffectManager::sizeWord(this)) + "_ice_full";
            if (getChildByName(block))
                EffectManager::getInstance()->playArmedEffect(IceEffect::IcePiece, kIcePosition, this, kEffectZ, thaw);
            else
                thaw();  // no block showed (a missing picture): nothing to break
        }
        break;
    default: break;
    }
}

void Boss::toDestory() {
    if (isLifeEnded()) return;
    // Comes before the base ends the life, since completing an action still calls into the boss.
    aiStopAllAction();
    removeShield();
    detachArmature();
    setWeaponAction(nullptr);
    MonsterBase::toDestory();
}

void Boss::clearBoss() {
    if (m_armature) m_armature->stopAllActions();
    toDestory();
}

void Boss::runDeadAnim() {
    BattleWorld* world = BattleWorld::current();
    if (world) world->runScreenShake();
    runAction(Sequence::create(ShakeAction::create(1.0f, 20.f),
                               CallFunc::create([this] { changeState(BossStatus::BossDead); })));
    Node* layer = world ? world->getEffectLayer() : nullptr;
    // The effect is placed in the layer's own coordinates, so the boss's world position is
    // converted; without a layer the boss's plain position is passed.
    const Vec2 at = layer ? layer->convertToNodeSpace(getWorldPosition()) : getPosition();
    EffectManager::getInstance()->playEffect(EffectType::BossDeath, at, layer);
}

// The shield is recognised by the name of a child node and not by a flag, so whatever makes a
// shield has to use this name for hits to be held off.
bool Boss::hasShield() const { return getChildByName(ShieldAIAction::kShieldName) != nullptr; }

void Boss::removeShield() {
    // the shield goes with its boss, without calling back into actions that go too
    while (Node* child = getChildByName(ShieldAIAction::kShieldName)) {
        if (auto* shield = dynamic_cast<Entity*>(child))
            shield->toDestory();
        else
            child->removeFromParent();
        if (child->getParent() == this) child->removeFromParent();
    }
}

// ---------------------------------------------------------------------------
// hits

void Boss::defense(Entity* attacker) {
    log("boss is under attack");
    if (!attacker || isLifeEnded()) return;
    if (m_state == BossStatus::BossDying || m_state == BossStatus::BossDead) return;
    // Checked before the attacker is looked at, so a shielded boss neither takes an area's hit nor
    // starts a laser's timer.
    if (hasShield()) return;
    // Filled in by the area or the bullet and handed to die, which reports it for the weapon
    // tasks.
    int weaponID = 0;
    switch (attacker->getMyType()) {
    case ObjType::AOE: {
        AOEEntity* area = takeAreaHit(attacker);
        // Null means the area does not hit now, so the hit movement and the death check are
        // skipped too.
        if (!area) return;
        weaponID = area->getAOEID();
        break;
    }
    case ObjType::Bullet: {
        auto* bullet = dynamic_cast<BulletBase*>(attacker);
        if (!bullet) return;
        weaponID = bullet->getWeaponID();
        switch (bullet->getBulletType()) {
        case BulletInfo::TypeNormal:
        case BulletInfo::TypeElectromagnetic: attackedBy(attacker, 0); break;
        case BulletInfo::TypeLaser: {
            // each laser ticks on its own timer: 0.25 s to the first, then every second
            const float dt = Director::getInstance()->getDeltaTime();
            auto it = std::find_if(m_laserTicks.begin(), m_laserTicks.end(),
                                   [bullet](const auto& e) { return e.first == bullet; });
            // Expired handles matter because a new bullet can get the address of a deleted one and
            // would take over its timer. The first contact sweeps out all such entries, registers
            // the laser and does no damage.
            if (it == m_laserTicks.end() || it->second.first.expired()) {
                m_laserTicks.erase(std::remove_if(m_laserTicks.begin(), m_laserTicks.end(),
                                                  [](const auto& e) { return e.second.first.expired(); }),
                                   m_laserTicks.end());
                m_laserTicks.push_back({bullet, {bullet->getLifeHandle(), kBossLaserFirstTick}});
                return;
            }
            // Time passes only on frames in which this laser reaches here. With frames of 0.1 s,
            // 0.25 falls to 0.15, 0.05 and -0.05, so the third contact after the first one hurts.
            it->second.second -= dt;
            if (it->second.second > 0) return;
            it->second.second = kBossLaserTickInterval;
            attackedBy(bullet->getAttNum() / 4);
            break;
        }
        case BulletInfo::TypeIce: {
            attackedBy(attacker, 0);
            // After the damage, as freeze refuses a boss without health: a deadly ice bullet goes
            // on to die below and leaves no frozen state behind.
            if (auto* ice = dynamic_cast<BulletIce*>(bullet)) freeze(ice->getIcePower());
            break;
        }
        default: return;
        }
        break;
    }
    default: return;
    }
    if (m_armature && m_armature->getAnimation() && m_armature->getAnimation()->hasMovement("hit") &&
        getiHP() >= 1)
        m_armature->getAnimation()->play("hit");
    // The death check for every kind of hit that did damage; cases that return earlier never reach
    // it.
    if (getiHP() < 1) die(weaponID);
}

void Boss::freeze(float seconds) {
    if (getiHP() < 1) return;
    setSlowndownTime(seconds);
    // a second hit while frozen renews the time; the block is not played again
    changeState(BossStatus::BossFrozen);
}

void Boss::die(int weaponID) {
    BattleWorld* world = BattleWorld::current();
    if (world && world->getRole()) generateBonus(world->getRoleWorldPosition());
    // From here on defense turns hits away, so the bonus and the kill below are given once.
    changeState(BossStatus::BossDying);
    if (world) {
        world->reportTask(TaskWeaponKill, &weaponID, 1);
        world->countMonsterShot();
    }
}

// ---------------------------------------------------------------------------
// the actions

template <class T>
T* Boss::makeAction(int id, const char* name) {
    // The unique pointer goes into m_owned, the sole owner; what is returned is a plain pointer
    // for the lists, valid until deleteAction or a cleared m_owned.
    auto action = std::make_unique<T>();
    action->init();
    action->setAIActionInfo(this, id, name, nullptr);
    T* raw = action.get();
    m_owned.push_back(std::move(action));
    return raw;
}

// Takes the pointer out of every list and mark before the object is destroyed, so that none of
// them is left dangling. Works for an action that is in only some of the lists.
void Boss::deleteAction(AIAction* action) {
    for (auto* list : {&m_actions, &m_attackActions, &m_defenseActions, &m_freeActions})
        list->erase(std::remove(list->begin(), list->end(), action), list->end());
    if (m_curAction == action) m_curAction = nullptr;
    if (m_curAttackAction == action) m_curAttackAction = nullptr;
    if (m_waitAction == action) m_waitAction = nullptr;
    m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(), [action](const auto& a) { return a.get() == action; }),
                  m_owned.end());
}

void Boss::launchAi() {
    // A relaunch (after the ice) builds every list afresh: an action left in
    // a list it no longer runs from would never end. A shield still up keeps
    // its action until it is over.
    m_actions.clear();
    m_attackActions.clear();
    m_defenseActions.clear();
    m_freeActions.clear();
    m_curAction = m_curAttackAction = nullptr;
    m_nextVolley = -1.f;
    // Gathered first, because deleteAction erases from m_owned and would upset a loop running over
    // it.
    std::vector<AIAction*> idle;
    for (auto& owned : m_owned)
        if (owned->getStatus() != RunStatus::RunRunning) idle.push_back(owned.get());
    for (AIAction* a : idle) deleteAction(a);

    m_waitAction = makeAction<WaitAIAction>(1, "action--wait");
    m_actions.push_back(m_waitAction);
    FreeMoveAIAction* move = makeAction<FreeMoveAIAction>(2, "action--freemove");
    m_actions.push_back(move);
    m_freeActions.push_back(move);
    launchAttAi();
    launchDefAI();
    // Calls the base start on purpose: the duration stays 0 from init, so the wait ends on the
    // first update that brings any time and the first choice follows at once.
    if (AIAction* first = getAIActionByID(1)) first->AIAction::changeRun();
}

void Boss::launchAttAi() {
    for (const BossAttackInfo& info : m_attackInfos) {
        AttackAIAction* action = nullptr;
        // Style 2 is the repeat shot and style 1 the throw; style 3 is left to launchDefAI, and
        // other styles make no action.
        if (info.attStyle == 2)
            action = makeAction<RepeatShotAIAction>(5, "action--repeatshot");
        else if (info.attStyle == 1)
            action = makeAction<ThrowStonesAIAction>(4, "action--normal2");
        if (!action) continue;
        action->setCooldown(info.shotInterval);
        action->setBulletNum(info.bulletNum);
        action->setAttType(info.attType);
        m_actions.push_back(action);
        m_attackActions.push_back(action);
    }
    // m_attTimer is not reset, so time gathered before and during the ice counts towards the first
    // attack after it.
    m_attIntervalBase = m_attInterval = attackIntervalFor(m_bossLevel);
}

void Boss::launchDefAI() {
    for (const BossAttackInfo& info : m_attackInfos) {
        if (info.attStyle != 3) continue;
        ShieldAIAction* action = makeAction<ShieldAIAction>(6, "action--shield");
        action->setCooldown(info.shotInterval);
        // One value serves twice: as the time the shield stays up and as its cool-down afterwards.
        action->setShieldTime(info.shotInterval);
        m_actions.push_back(action);
        m_defenseActions.push_back(action);
    }
    m_defIntervalBase = m_defInterval = defenseIntervalFor(m_bossLevel);
}

void Boss::bossAi(float dt) {
    m_attTimer += dt;
    m_defTimer += dt;
    // the next volley of the current attack
    if (m_nextVolley >= 0.f) {
        m_nextVolley -= dt;
        if (m_nextVolley <= 0.f) {
            // Cleared before the callback, since a further volley sets a new countdown from inside
            // it.
            m_nextVolley = -1.f;
            aiAction_CB(m_curAttackAction);
        }
    }
    AIAction* running = nullptr;
    // a copy: an action may start or end others while it runs
    const std::vector<AIAction*> actions = m_actions;
    for (AIAction* action : actions) {
        // An action removed by an earlier one in this pass is skipped; its pointer is compared,
        // not followed.
        if (std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end()) continue;
        // aiRun stands first in the condition so that each action is ticked and cools down even
        // after a running one was found.
        if (action->aiRun(dt) && !running) running = action;
    }
    if (running) {
        m_curAction = running;
        return;
    }
    // nothing runs: the next wait
    aiActionRun(m_waitAction);
}

void Boss::aiActionRun(AIAction* action) {
    if (!action) return;
    // The timed starts are overloads that are not virtual, so the type picks the cast. The type
    // set in an action's init must therefore match its class.
    switch (action->getType()) {
    case BossAction::ActWait: static_cast<WaitAIAction*>(action)->changeRun(0.2f); break;
    case BossAction::ActFreeMove: static_cast<FreeMoveAIAction*>(action)->changeRun(1.0f); break;
    case BossAction::ActThrowStones:
    case BossAction::ActRepeatShot:
    case BossAction::ActShield: action->changeRun(); break;
    default: break;
    }
}

void Boss::aiAction_CB(AIAction* action) {
    if (action) action->action_CB();
}

AIAction* Boss::getRandomAction() {
    // An attack needs both clocks: the boss's interval since the last attack and the action's own
    // cool-down. If either holds it back, a move is drawn, and failing that the wait runs again.
    if (m_attTimer > m_attInterval)
        if (AIAction* attack = chooseWeighted(m_attackActions, drawRandom())) return attack;
    if (AIAction* move = chooseWeighted(m_freeActions, drawRandom())) return move;
    return m_waitAction;
}

AIAction* Boss::getRandomDefAction() {
    if (!(m_defTimer > m_defInterval)) return nullptr;
    // Draws from the upper half are thrown away, so the number of draws taken from the shared
    // engine varies.
    uint32_t draw = drawRandom();
    while (draw >= 0x80000000u) draw = drawRandom();
    return chooseWeighted(m_defenseActions, draw);
}

void Boss::call_WaitEndRun() {
    // Two separate choices: a shield can go up beside the attack or move just started, and a null
    // from the second is ignored.
    aiActionRun(getRandomAction());
    aiActionRun(getRandomDefAction());
}

void Boss::attActionEnd() {
    m_attTimer = 0;
    // Always worked out from the base, so the random factor does not pile up. A base of 2.5 s
    // gives from 1.75 to about 3.25 s.
    m_attInterval = m_attIntervalBase * (0.7f + 0.6f * drawUnit());
}

void Boss::defActionEnd() {
    m_defTimer = 0;
    m_defInterval = m_defIntervalBase * (0.7f + 0.6f * drawUnit());
}

void Boss::aiMove(int flags) {
    setSpeed(Vec2());
    setAccelerate(Vec2());
    setCurrentAccSpeed(Vec2());
    Vec2 speed;
    if (flags & kMoveLeft) speed.x = -kMoveSpeed;
    // Right wins if both side bits are set; up and down change no speed.
    if (flags & kMoveRight) speed.x = kMoveSpeed;
    // a boss moves only sideways
    setSpeed(speed);
    // Remembered for getReverseMoveDir; after aiMove(0) the reverse is 0 as well, so a standing
    // boss stays standing.
    m_moveFlags = flags;
}

int Boss::getReverseMoveDir() const { return reverseMoveDir(m_moveFlags); }

int Boss::isOutActRange() {
    const Vec2 pos = getPosition();
    const Vec2 in(std::min(std::max(pos.x, kAreaMinX), kAreaMaxX), std::min(std::max(pos.y, kAreaMinY), kAreaMaxY));
    setPosition(in);
    int out = 0;
    // An exact comparison is enough: a coordinate inside the area comes back from the clamp
    // unchanged.
    if (in.x != pos.x) out |= 1;
    if (in.y != pos.y) out |= 2;
    return out;
}

// Makes a fresh weapon for each volley from the current attack's kind. Without an attack the kind
// is 0 and the boss is left without a weapon.
void Boss::initAttType() {
    setWeaponAction(nullptr);
    auto* attack = dynamic_cast<AttackAIAction*>(m_curAttackAction);
    const int type = attack ? attack->getAttType() : 0;
    if (type == 1 || type == 2)
        setWeaponAction(std::make_unique<WeaponNormalAction>());
    else if (type == 3)
        setWeaponAction(std::make_unique<WeaponBombAction>());
}

void Boss::shotThrowStones(const std::vector<float>& xs) {
    initAttType();
    // Set before the early returns below, so an attack that fires nothing still counts through its
    // volleys and ends. The floor of 0 keeps a negative interval from reading as no volley due.
    m_nextVolley = std::max(0.f, getShotInterval());
    WeaponAction* weapon = getWeaponAction();
    auto* attack = dynamic_cast<AttackAIAction*>(m_curAttackAction);
    if (!weapon || !attack) return;
    BattleWorld* world = BattleWorld::current();
    Node* logic = world ? world->getLogicLayer() : nullptr;
    const Vec2 world0 = getWorldPosition();
    const Vec2 from = logic ? logic->convertToNodeSpace(world0) : world0;
    switch (attack->getAttType()) {
    case 1:
        for (float x : xs) {
            // The aim is measured from the middle, 360, and not from the boss's own x. At y = 1080
            // an x of 360 points straight down, and 240 gives (-120, -1080), a slight lean to the
            // left.
            Vec2 dir(x - 360.f, -getPositionY());
            const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            // Brought to length 1 so that each bolt has the same speed; a zero length falls back
            // to straight down.
            dir = len > 0 ? dir * (1.f / len) : Vec2(0, -1);
            setCurrentSpeed(dir * kBoltSpeed);
            weapon->shotAction(this, from);
        }
        break;
    case 3: {
        // a bomb thrown at the cat
        const Vec2 cat = world ? world->getRoleWorldPosition() : Vec2(360, 0);
        // The x list is not used here: each volley is one bomb, and the place handed over is the
        // cat's, not the boss's.
        weapon->shotAction(this, logic ? logic->convertToNodeSpace(cat) : cat);
        break;
    }
    default: break;  // kind 2 fires nothing
    }
}

void Boss::aiStopAllAction() {
    // Only the lists are emptied; the objects stay in m_owned, so an action whose own call led
    // here is not destroyed while it still runs.
    for (AIAction* action : std::vector<AIAction*>(m_actions))
        if (action->getStatus() == RunStatus::RunRunning) action->changeComplet();
    m_actions.clear();
    m_attackActions.clear();
    m_defenseActions.clear();
    m_freeActions.clear();
    m_waitAction = nullptr;
    m_curAction = m_curAttackAction = nullptr;
    m_nextVolley = -1.f;
    setSpeed(Vec2());
}

void Boss::aiStopAttackAction() {
    // Walks a copy, because deleteAction takes each action out of m_attackActions.
    for (AIAction* action : std::vector<AIAction*>(m_attackActions)) {
        if (action->getStatus() == RunStatus::RunRunning || action->getStatus() == RunStatus::RunReady)
            action->changeComplet();
        deleteAction(action);
    }
    m_attackActions.clear();
    m_nextVolley = -1.f;
}

AIAction* Boss::getAIActionByID(int id) const {
    // IDs name a kind, not one action: two throwing attacks both carry 4, and the first in the
    // list is returned.
    for (AIAction* action : m_actions)
        if (action->getID() == id) return action;
    return nullptr;
}

void Boss::removeAIAction(AIAction* action) {
    // Destroys the action as well, so the caller's pointer must not be used afterwards.
    if (action) deleteAction(action);
}
