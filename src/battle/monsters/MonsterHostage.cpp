/*
 * Runs a hostage that ends in one of two ways: its countdown runs out and it is rescued, or a
 * bullet reaches it first. hostageUpdate() and defense() both set m_over, so whichever comes first
 * shuts out the other, and both then hand a movement name to playOrFinish(). The armature's
 * completion event brings that name to movementDone(), which chains to the next movement or
 * reports the task result and removes the hostage.
 */
#include "battle/monsters/MonsterHostage.h"

#include "app/AnimatePacker3.h"
#include "battle/BattleWorld.h"
#include "battle/effects/EffectManager.h"
#include "battle/tasks/GameTaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "hostageUpdate";
}  // namespace

MonsterHostage* MonsterHostage::create(const MonsterInfo& info) { return createAutoreleased<MonsterHostage>(info); }

bool MonsterHostage::init(const MonsterInfo& info) {
    if (!MonsterBase::init(info)) return false;
    setisActiveCol(false);
    // Takes off the armature and glow of an earlier use, so a repeated init() does not stack a
    // second set.
    detachArmature();
    removeChildByName(kGlowName);
    attachArmature(info.file, 2);
    m_rescueTime = kRescueSeconds;
    m_over = false;
    return true;
}

void MonsterHostage::start() {
    m_rescueTime = kRescueSeconds;
    setisActiveCol(true);
    setVisible(true);
    ArmatureAnimation* animation = m_armature->getAnimation();
    if (animation->hasMovement("idle")) animation->play("idle", -1, 1);
    Sprite* glow = Sprite::create();
    glow->setName(kGlowName);
    if (Animate* shine = AnimatePacker3::getInstance()->getAnimate(kGlowPack)) glow->runAction(RepeatForever::create(shine));
    addChild(glow, 3);
    animation->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& movement) {
        if (type == MovementEventType::COMPLETE) movementDone(movement);
    });
    animation->setFrameEventCallFunc([this](Bone* bone, const std::string& event, int, int) {
        if (event != "out" || !bone) return;
        // Takes the bone's origin in world space and shifts it by (20, 10), so the ghost appears
        // where the bone is at that frame.
        EffectManager::getInstance()->playEffect(EffectType::Ghost, bone->convertToWorldSpace(Vec2()) + Vec2(20, 10), nullptr);
    });
    const Rect box = getMySize(m_armature.get());
    // Only the size of the box is used, centred on the node: 120 by 200 gives (-60, -100, 120,
    // 200).
    setDefRect(Rect(-box.size.width / 2, -box.size.height / 2, box.size.width, box.size.height));
    schedule([this](float dt) { hostageUpdate(dt); }, 0.f, kUpdateKey);
}

void MonsterHostage::hostageUpdate(float dt) {
    m_rescueTime -= dt;
    if (m_rescueTime > 0 || m_over) return;
    m_over = true;
    unschedule(kUpdateKey);
    setisActiveCol(false);
    removeChildByName(kGlowName);
    // The name is compared letter for letter in movementDone(); a spelling that differs there
    // would match no branch and leave the hostage standing.
    playOrFinish("rescure");
}

void MonsterHostage::defense(Entity* attacker) {
    if (!attacker || attacker->getMyType() != ObjType::Bullet || m_over || isLifeEnded()) return;
    m_over = true;
    log("hitted by bullet..........");
    setisActiveCol(false);
    GameMusicTools::getInstance()->playSoundEffect(kDeadSound, 0, false, 0.f);
    removeChildByName(kGlowName);
    unschedule(kUpdateKey);
    // "cry" leads on to "dead" through movementDone(); an armature without it goes to "dead"
    // directly.
    playOrFinish(m_armature->getAnimation()->hasMovement("cry") ? "cry" : "dead");
}

void MonsterHostage::playOrFinish(const std::string& movement) {
    if (m_armature && m_armature->getAnimation()->hasMovement(movement)) {
        m_armature->getAnimation()->play(movement, -1, 0);
        return;
    }
    log("MonsterHostage: no movement \"%s\"; it ends at once", movement.c_str());
    // Lets the chain finish on a bare armature: if "dead" is lacking too, the task is still
    // reported and the hostage still removed.
    movementDone(movement);
}

void MonsterHostage::movementDone(const std::string& movement) {
    if (isLifeEnded()) return;
    BattleWorld* world = BattleWorld::current();
    if (movement == "dead") {
        // the level fails its hostage task
        if (world) world->reportTask(TaskHostage, nullptr, 0);
        if (m_armature) {
            // Passes the fade on to the armature's children, which would otherwise keep their full
            // opacity.
            m_armature->setCascadeOpacityEnabled(true);
            m_armature->runAction(FadeTo::create(0.2f, 80));
        }
        // The wait is as long as the fade, 0.2 s, so the hostage is removed just as the fade ends.
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { toDestory(); })));
    } else if (movement == "rescure") {
        const int saved = -1;
        if (world) world->reportTask(TaskHostage, &saved, 1);
        toDestory();
    } else if (movement == "cry") {
        playOrFinish("dead");
    }
}

void MonsterHostage::toDestory() {
    if (isLifeEnded()) return;
    // Comes after the life check and before the base class ends the life, so the armature is
    // detached once.
    detachArmature();
    MonsterBase::toDestory();
}
