/*
 * Runs a pet that waits and wanders until it is given a target, then chases it and, if it is a
 * shooting pet, fires at it. init() builds the armature and a set of action objects, and
 * petupdate() passes each frame's time to them. When an action finishes, aiEnd() starts its linked
 * next action or asks getRandomFree() for one. Armature events and attacking() go to the running
 * actions only. The actions work on the pet through a plain pointer, so clearAI() must drop them
 * before the pet goes.
 */
#include "battle/pets/GameCompanion.h"

#include <cmath>

#include "battle/BattleWorld.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr const char* kUpdateKey = "petupdate";

// Prefers the battle's random engine, so the pet's draws come from the same sequence as the
// battle's; outside a battle the director's engine serves.
std::mt19937& randomEngine() {
    if (BattleWorld* world = BattleWorld::current()) return world->getRandomEngine();
    return Director::getInstance()->getRandomEngine();
}

// Loads the pet's file only when its armature is not yet known and the file exists, then asks
// again. A nameless or unknown armature becomes an empty one, so the pet can still run its
// actions.
Armature* makeArmature(const PetInfo& info) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    if (!info.arname.empty() && !data->getArmatureData(info.arname) && !info.petfile.empty() &&
        FileUtils::getInstance()->isFileExist(info.petfile))
        data->addArmatureFileInfo(info.petfile);
    if (!info.arname.empty() && data->getArmatureData(info.arname)) return Armature::create(info.arname);
    if (!info.arname.empty()) log("GameCompanion: no armature \"%s\"; the pet is drawn empty", info.arname.c_str());
    return Armature::create();
}

}  // namespace

GameCompanion* GameCompanion::create(const PetInfo& info) { return createAutoreleased<GameCompanion>(info); }

GameCompanion* GameCompanion::create() { return create(PetInfo{}); }

GameCompanion::~GameCompanion() { clearAI(); }

bool GameCompanion::init(const PetInfo& info) {
    if (m_armature) {
        m_armature->removeFromParent();
        m_armature = nullptr;
    }
    if (!Entity::init()) return false;
    setMyType(ObjType::Pet);
    // a pet touches nothing: it acts through its bullets
    setisActiveCol(false);
    setAttNum(info.att);
    // The level, attack type and bullet settings must be in place before initAI(), which reads
    // them to build the actions.
    m_petlevel = info.level;
    m_petAttType = info.attType;
    m_bulletType = static_cast<BulletInfo::BulletType>(info.bulletType);
    m_bulletFile = info.bulletRes;
    m_patrolRadius = kPatrolRadius;
    // A default only: initAI() replaces it with kShootingRadius for a shooting pet, so setting it
    // after that call would undo the change.
    m_attackRadius = kAttackRadius;
    m_armature = makeArmature(info);
    if (m_armature) addChild(m_armature.get(), 1);
    initAI();
    return true;
}

void GameCompanion::initAI() {
    clearAI();
    // Fills in an action completely before its init() runs, then stores it. m_aiActions owns the
    // actions; the returned pointer stays good when the vector grows, because only the unique_ptr
    // moves and not the action itself.
    auto add = [this](std::unique_ptr<PetAIAction> action, int id, float last, int priority, PetAIState type,
                      const char* animation) {
        action->setActionID(id);
        action->setAiLastTime(last);
        action->setAiPriority(priority);
        action->setAiType(type);
        action->setAnimationName(animation);
        action->setAilevel(m_petlevel);
        action->setPetHost(this);
        action->init();
        m_aiActions.push_back(std::move(action));
        return m_aiActions.back().get();
    };
    m_freeAIs.push_back(add(std::make_unique<PetAIAction>(), 1, 4.0f, 1, PetAIState::PetAIWait, "idle"));
    // The cast holds because add() returns the very object made here. The action is kept under its
    // own pointer as well, since setTarget() uses it for the chase.
    m_freeMoveAI = static_cast<PetAIAction_FreeMove*>(
        add(std::make_unique<PetAIAction_FreeMove>(), 2, 3.0f, 5, PetAIState::PetAIFreeMove, "walk"));
    m_freeAIs.push_back(m_freeMoveAI);
    if (m_petAttType == PetInfo::PetAttShot) {
        m_attackRadius = kShootingRadius;
        auto shot = std::make_unique<PetAIAction_Shot>();
        std::unique_ptr<WeaponAction> weapon;
        switch (m_bulletType) {
        case BulletInfo::TypeIce: weapon = std::make_unique<WeaponIceAction>(); break;
        case BulletInfo::TypeElectromagnetic: weapon = std::make_unique<WeaponElectromagneticAction>(); break;
        case BulletInfo::TypeNormal: weapon = std::make_unique<WeaponNormalAction>(); break;
        default: log("GameCompanion: bullet type %d has no pet weapon", static_cast<int>(m_bulletType)); break;
        }
        // An empty file name is not passed on, so the weapon keeps what it has.
        if (weapon && !m_bulletFile.empty()) weapon->setBulletFile(m_bulletFile);
        shot->setWeapon(std::move(weapon));
        PetAIAction* added = add(std::move(shot), 4, 3.0f, 0, PetAIState::PetAIShot, "attack");
        // Linked to itself, the shot is started again by aiEnd() instead of giving way to
        // getRandomFree().
        added->setNextAction(added);
        m_attackAIs.push_back(added);
    }
    if (m_armature && m_armature->getAnimation()) {
        // the callbacks go with the armature, so they never outlive the pet
        m_armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) {
                petMovementCB(id, type == MovementEventType::COMPLETE);
            });
        m_armature->getAnimation()->setFrameEventCallFunc(
            [this](Bone*, const std::string& event, int, int) { petFrameEventCB(event); });
    }
}

void GameCompanion::start() {
    const Size size = m_armature ? m_armature->getContentSize() : Size();
    // Covers the middle half of the armature in each direction: 200 by 100 gives (-50, -25, 100,
    // 50).
    setActRect(Rect(-size.width / 4, -size.height / 4, size.width / 2, size.height / 2));
    schedule([this](float dt) { petupdate(dt); }, 0.f, kUpdateKey);
    runAi(getRandomFree());
}

void GameCompanion::petupdate(float dt) {
    // Holds the pet until the method returns, in case an action drops the last reference to it.
    RefPtr<GameCompanion> keep(this);
    // pets run on the plain clock: the freeze slows enemies only
    for (const auto& action : m_aiActions) action->aiRun(dt);
}

void GameCompanion::attacking(Entity* target) {
    for (const auto& action : m_aiActions)
        if (action->isRunning()) action->attacking(target);
}

void GameCompanion::pause() {
    Entity::pause();
    if (m_armature && m_armature->getAnimation()) m_armature->getAnimation()->pause();
}

void GameCompanion::resume() {
    Entity::resume();
    if (m_armature && m_armature->getAnimation()) m_armature->getAnimation()->resume();
}

void GameCompanion::onExit() {
    // The pet has no actions left once it is off the scene, and start() does not rebuild them;
    // init() must run again first.
    clearAI();
    Entity::onExit();
}

void GameCompanion::setTarget(Entity* target) {
    // The first target is kept: another one is ignored until removeTarget() has let go of the
    // present one.
    if (m_target || !target) return;
    m_target = target;
    if (m_curAI) m_curAI->stopAI(false);
    // The order matters: what was running is stopped first, then the chase and the shot learn the
    // target, and only then does the chase start.
    for (const auto& action : m_aiActions) action->stopAI(false);
    for (const auto& action : m_aiActions)
        if (action->getAiType() == PetAIState::PetAIFreeMove || action->getAiType() == PetAIState::PetAIShot)
            action->setTarget(target);
    if (!m_freeMoveAI) return;
    // The chase hands over to the attack through aiEnd(). With no matching attack this link is
    // null, and aiEnd() turns to getRandomFree() instead.
    m_freeMoveAI->setNextAction(getAttAction(m_petAttType));
    m_curAI = m_freeMoveAI;
    m_curAI->start();
}

void GameCompanion::removeTarget(Entity* target) {
    // Only the present target can be removed, so news about some other entity does not break off
    // the chase.
    if (!target || m_target.get() != target) return;
    m_target = nullptr;
    // The actions lose the target but are not stopped here; a running one goes on with a null
    // target.
    for (const auto& action : m_aiActions) action->setTarget(nullptr);
}

// Null means there is nothing to start, as when the present action still runs; runAi() accepts
// that. While the pet has a target, the chase comes back instead of a free action.
PetAIAction* GameCompanion::getRandomFree() {
    if (m_curAI && m_curAI->isRunning()) return nullptr;
    if (m_target && m_freeMoveAI) {
        // chase again: the actions take the pet's target back (a shot that
        // saw it drift out of range let go of it)
        PetAIAction* attack = getAttAction(m_petAttType);
        m_freeMoveAI->setTarget(m_target.get());
        if (attack) attack->setTarget(m_target.get());
        m_freeMoveAI->setNextAction(attack);
        return m_freeMoveAI;
    }
    if (m_freeAIs.empty()) return nullptr;
    int total = 0;
    std::vector<int> bounds;
    for (PetAIAction* a : m_freeAIs) bounds.push_back(total += 2 * a->getAiPriority());
    const int r = drawUpTo(total);
    PetAIAction* chosen = nullptr;
    for (size_t i = 0; i < m_freeAIs.size(); ++i)
        if (bounds[i] > r) chosen = m_freeAIs[i];
    return chosen ? chosen : m_freeAIs.front();
}

// Looks for the first attack action of the state that belongs to the attack type; null when
// initAI() made none.
PetAIAction* GameCompanion::getAttAction(PetInfo::PetAttType type) {
    const PetAIState wanted = type == PetInfo::PetAttShot ? PetAIState::PetAIShot : PetAIState::PetAIPunch;
    for (PetAIAction* a : m_attackAIs)
        if (a->getAiType() == wanted) return a;
    return nullptr;
}

void GameCompanion::runAi(PetAIAction* action) {
    if (action) action->start();
}

void GameCompanion::aiEnd(PetAIAction* action) {
    // Cleared first, since getRandomFree() returns null as long as m_curAI points to a running
    // action.
    m_curAI = nullptr;
    if (action && action->getNextAction()) {
        m_curAI = action->getNextAction();
        m_curAI->start();
        return;
    }
    runAi(getRandomFree());
}

void GameCompanion::play(const std::string& name) {
    ArmatureAnimation* animation = m_armature ? m_armature->getAnimation() : nullptr;
    // A movement the armature lacks is skipped, and what is playing goes on.
    if (animation && animation->hasMovement(name)) animation->play(name);
}

bool GameCompanion::hasMovement(const std::string& name) const {
    ArmatureAnimation* animation = m_armature ? m_armature->getAnimation() : nullptr;
    return animation && animation->hasMovement(name);
}

// Gives the point 100 units ahead of the pet in world space, with angles measured clockwise from
// straight up: rotation 0 adds (0, 100), rotation 90 adds (100, 0).
Vec2 GameCompanion::getShotPos() const {
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double r = getRotation() * kRadians;
    return getWorldPosition() + Vec2(static_cast<float>(std::sin(r) * 100.0), static_cast<float>(std::cos(r) * 100.0));
}

void GameCompanion::clearAI() {
    // Each action gets its clear() while all of them still exist. The two lists, m_curAI and
    // m_freeMoveAI merely point into m_aiActions, so they are reset along with it; calling this
    // twice does no harm.
    for (const auto& action : m_aiActions) action->clear();
    m_aiActions.clear();
    m_freeAIs.clear();
    m_attackAIs.clear();
    m_curAI = nullptr;
    m_freeMoveAI = nullptr;
}

// Draws from 0 to n with n included, so n = 3 has four outcomes. Zero or less gives 0 without a
// draw, because the distribution needs its upper bound to be at least the lower one.
int GameCompanion::drawUpTo(int n) const {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int> dist(0, n);
    return dist(randomEngine());
}

float GameCompanion::drawUnit() const {
    std::uniform_real_distribution<float> dist(0.f, 1.f);
    return dist(randomEngine());
}

// Idle actions do not hear of movements, so an action that has ended cannot react to an animation
// started by another.
void GameCompanion::petMovementCB(const std::string& movement, bool completed) {
    for (const auto& action : m_aiActions)
        if (action->isRunning()) action->petMovementCB(movement, completed);
}

void GameCompanion::petFrameEventCB(const std::string& event) {
    for (const auto& action : m_aiActions)
        if (action->isRunning()) action->petFrameEventCB(event);
}
