#include "battle/bullets/BulletNormal.h"

#include "app/GameGlobal.h"
#include "battle/BattleWorld.h"
#include "battle/effects/EffectManager.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
constexpr float kSpinTurnSeconds = 0.4f;
// the tutorial's bullet steps: one in flight stops, one shot down waits
constexpr int kGuideStepInFlight = 23;
constexpr int kGuideStepShotDown = 26;
constexpr float kGuideAfterFlight = 0.3f;
constexpr int kGuideZ = 100;
const char* const kShotDownName = "toDestory";

int guideStep() { return (GameConfig::getInstance()->getSaveGuideIndex() - 100) / 2; }
}  // namespace

bool BulletNormal::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_picture = addPicture(info.file);
    return true;
}

void BulletNormal::start() { startFlight(m_picture.get()); }

void BulletNormal::bulletUpdate(float dt) { flyStep(dt); }

BulletBase* RoleBulletNormal::create(const BulletInfo& info) { return createAutoreleased<RoleBulletNormal>(info); }

void RoleBulletNormal::attacking(Entity* target) {
    if (!target) return;
    switch (target->getMyType()) {
    case ObjType::Monster:
    case ObjType::Boss:
    case ObjType::Shield:
    case ObjType::Bubble:
        EffectManager::getInstance()->playEffect(EffectType::BulletBoom, getPosition(), getParent());
        break;
    case ObjType::Bullet:
        EffectManager::getInstance()->playEffect(EffectType::BulletCollision, getPosition(), getParent());
        break;
    default:
        return;
    }
    toDestory();
}

BulletBase* MonsterBulletNormal::create(const BulletInfo& info) {
    return createAutoreleased<MonsterBulletNormal>(info);
}

bool MonsterBulletNormal::init(const BulletInfo& info) {
    if (!BulletNormal::init(info)) return false;
    m_guideState = false;
    m_flightTime = 0;
    setName("");  // a pooled bullet forgets the name of its last flight
    return true;
}

bool MonsterBulletNormal::stopForGuide() {
    BattleWorld* battle = BattleWorld::current();
    if (!battle) return false;
    RefPtr<MonsterBulletNormal> self(this);
    Node* guide = battle->createFightGuide([self] { self->guideEndFun(); });
    if (!guide) return false;
    m_guideState = true;
    // the guide's claw finds the bullet by this name
    if (getName() != kShotDownName) setName("bulletguide");
    battle->pauseGameLogic(GameState::Paused);
    battle->addOverlay(guide, kGuideZ);
    return true;
}

void MonsterBulletNormal::guideEndFun() {
    if (BattleWorld* battle = BattleWorld::current()) battle->changeState(GameState::Playing);
    // the bullet shot down for the guide goes now; the one stopped in flight flies on
    if (getName() == kShotDownName && getParent()) toDestory();
}

void MonsterBulletNormal::start() {
    BulletNormal::start();
    // player bullets test against the def rect: a monster's bullet can be shot down
    setDefRect(getActRect());
    m_picture->runAction(RepeatForever::create(RotateBy::create(kSpinTurnSeconds, 360)));
}

void MonsterBulletNormal::bulletUpdate(float dt) {
    m_flightTime += dt;
    if (!m_guideState && m_flightTime >= kGuideAfterFlight && guideStep() == kGuideStepInFlight && stopForGuide())
        return;
    flyStep(dt * GameGlobal::getInstance()->getEnemySpeedFactor());
}

void MonsterBulletNormal::attacking(Entity* target) {
    if (target) toDestory();
}

void MonsterBulletNormal::defense(Entity* attacker) {
    if (!attacker) return;
    const ObjType type = attacker->getMyType();
    if (type != ObjType::Bullet && type != ObjType::AOE) return;
    // shot down while the guide waits for it: it stays until the guide's word
    if (getName() == kShotDownName) return;
    if (guideStep() == kGuideStepShotDown) {
        setName(kShotDownName);
        if (stopForGuide()) return;
    }
    toDestory();
}
