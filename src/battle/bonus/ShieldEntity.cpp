/*
 * Runs a timed shield from creation to removal. init prepares a hidden armature and the clock,
 * start shows it, turns collisions on and begins the countdown, and the countdown ends in burst,
 * which plays sparks before toDestory. Leaving the scene early takes a shorter path through
 * onExit. m_ending stops hits and a second burst, while m_gone makes sure that only one of the two
 * exits does the final cleanup.
 */
#include "battle/bonus/ShieldEntity.h"

#include <cmath>

#include "battle/BattleWorld.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "shieldUpdate";
constexpr const char* kEndKey = "shieldEnd";
constexpr const char* kIdle = "huzhao1";
constexpr const char* kShudder = "huzhao3";

// The loop's key: a random number below 100000.
int randomSoundKey() {
    // Without a running battle the director's engine supplies the number, so a key can be drawn
    // either way.
    std::mt19937& random = BattleWorld::current() ? BattleWorld::current()->getRandomEngine()
                                                  : Director::getInstance()->getRandomEngine();
    return static_cast<int>(random() % 100000u);
}

Armature* makeShieldArmature() {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // The file is loaded only while the armature's name is unknown. The second lookup then tests
    // the result of the load, not just that the file exists.
    if (!data->getArmatureData(ShieldEntity::kArmatureName) &&
        FileUtils::getInstance()->isFileExist(ShieldEntity::kArmatureFile))
        data->addArmatureFileInfo(ShieldEntity::kArmatureFile);
    if (data->getArmatureData(ShieldEntity::kArmatureName)) return Armature::create(ShieldEntity::kArmatureName);
    log("ShieldEntity: no armature \"%s\"; the shield works unseen", ShieldEntity::kArmatureName);
    return Armature::create();
}

void addSparks(Node* parent, const char* file, int z) {
    if (!FileUtils::getInstance()->isFileExist(file)) return;
    if (ParticleSystem* sparks = ParticleSystem::create(file)) {
        sparks->setAutoRemoveOnFinish(true);
        sparks->setPosition(Vec2());
        parent->addChild(sparks, z);
    }
}
}  // namespace

ShieldEntity* ShieldEntity::create(const ShieldInfo& info) { return createAutoreleased<ShieldEntity>(info); }

bool ShieldEntity::init(const ShieldInfo& info) {
    if (!Entity::init()) return false;
    setMyType(ObjType::Shield);
    m_remaining = info.duration;
    // The finite test matters: with NaN the check m_remaining <= 0 would never be true, and
    // infinity would never run down. A duration set to 0 bursts on the first update in a playing
    // battle.
    if (!(std::isfinite(info.duration) && info.duration > 0)) {
        log("ShieldEntity: duration %f is not a time; the shield lasts none", double(info.duration));
        m_remaining = 0;
    }
    m_ending = m_gone = m_soundLooping = false;
    // A repeated init would otherwise leave the former bubble attached beside the new one.
    if (m_armature) m_armature->removeFromParent();
    m_armature = makeShieldArmature();
    if (!m_armature) return false;
    m_armature->setVisible(false);
    m_armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* a, MovementEventType type, const std::string& movement) {
            // the shudder ends: back to the calm bubble
            if (type == MovementEventType::COMPLETE && movement == kShudder && !m_ending)
                a->getAnimation()->play(kIdle);
        });
    addChild(m_armature, 1);
    return true;
}

void ShieldEntity::start() {
    setisActiveCol(true);
    // The box is relative to the shield's own origin: x from -150 to 150, y from -125 to 125.
    setDefRect(Rect(-150, -125, 300, 250));
    m_armature->setVisible(true);
    if (m_armature->getAnimation()->hasMovement(kIdle)) m_armature->getAnimation()->play(kIdle, -1, 1);
    schedule([this](float dt) { shieldUpdate(dt); }, 0.f, kUpdateKey);
    // The key is kept because stopSound must name the same loop that was started here.
    m_soundKey = randomSoundKey();
    GameMusicTools::getInstance()->playSoundEffect(kSound, m_soundKey, true, 0.1f);
    m_soundLooping = true;
}

void ShieldEntity::defense(Entity* attacker) {
    if (!attacker || m_ending || attacker->getMyType() == ObjType::Bonus) return;
    ArmatureAnimation* animation = m_armature ? m_armature->getAnimation() : nullptr;
    if (!animation || !animation->hasMovement(kShudder)) return;
    animation->stop();
    // Loop 0 plays the shudder once, so its COMPLETE event can bring the idle movement back
    // through the callback set in init.
    animation->play(kShudder, -1, 0);
}

void ShieldEntity::shieldUpdate(float dt) {
    // paused battles, skill offers and tutorial pauses freeze the shield
    BattleWorld* world = BattleWorld::current();
    if (!world || world->getGameState() != GameState::Playing) return;
    m_remaining -= dt;
    if (m_remaining <= 0) burst();
}

void ShieldEntity::burst() {
    // m_ending is set before anything else, so hits during the sparks no longer start a shudder.
    // Only the armature is hidden, not the shield node, because the sparks are children of that
    // node and must stay visible. The sound loop runs on until the delayed call.
    if (m_ending) return;
    m_ending = true;
    setisActiveCol(false);
    unschedule(kUpdateKey);
    if (m_armature) m_armature->setVisible(false);
    addSparks(this, kSparksFront, 3);
    addSparks(this, kSparksBack, 2);
    scheduleOnce(
        [this](float) {
            stopSound();
            toDestory();
        },
        kEndDelay, kEndKey);
}

void ShieldEntity::stopSound() {
    // The delayed end, toDestory and onExit can each get here; the flag lets only the first one
    // stop the loop.
    if (!m_soundLooping) return;
    m_soundLooping = false;
    GameMusicTools::getInstance()->stopSoundEffect(kSound, m_soundKey);
}

void ShieldEntity::toDestory() {
    if (m_gone) return;
    // Set before the base call, so an onExit that follows finds the shield already gone and does
    // not add it to the removal list.
    m_gone = true;
    m_ending = true;
    stopSound();
    Entity::toDestory();
}

void ShieldEntity::onExit() {
    Entity::onExit();
    if (m_gone) return;
    // the cat went without us: the shield ends here, and the battle forgets it
    m_gone = m_ending = true;
    setisActiveCol(false);
    stopSound();
    if (BattleWorld* world = BattleWorld::current()) world->addToRemovalList(this);
}
