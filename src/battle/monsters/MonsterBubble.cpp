/*
 * Drives a floating bubble through a small state machine, with changeBubbleState() doing the work
 * of entering each state. init() resets the object; start() then opens it to hits, enters Idle and
 * schedules the frame update. From there defense() turns contacts into a catch or damage, while
 * bubbleUpdate() refits the hit area and, once Attached, moves the bubble along with its monster.
 * A lost monster, enough bullets or the field's edge lead to Burst, which drops the target and
 * ends the object through toDestory().
 */
#include "battle/monsters/MonsterBubble.h"

#include "app/AnimatePacker3.h"
#include "battle/bullets/BulletBase.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "bubbleUpdate";

// Shows the animation's first frame at once, so the bubble has its size
// before the animation's first step.
void showFirstFrame(Sprite* sprite, Animate* animate) {
    Animation* animation = animate ? animate->getAnimation() : nullptr;
    if (animation && !animation->getFrames().empty() && animation->getFrames().front().spriteFrame)
        sprite->setSpriteFrame(animation->getFrames().front().spriteFrame.get());
}
}  // namespace

MonsterBubble* MonsterBubble::create(const MonsterInfo& info) { return createAutoreleased<MonsterBubble>(info); }

bool MonsterBubble::init(const MonsterInfo& info) {
    if (!MonsterBase::init(info)) return false;
    setMyType(ObjType::Bubble);
    setisActiveCol(false);
    if (m_bubbleSprite) m_bubbleSprite->removeFromParent();
    m_bubbleSprite = Sprite::create();
    addChild(m_bubbleSprite, 1);
    setMaxBlood(static_cast<float>(kHealth));
    setiHP(kHealth);
    // None differs from Idle, so the request made in start() gets past the same-state check in
    // changeBubbleState().
    m_bubbleState = BubbleState::None;
    m_target = nullptr;
    m_targetLife.reset();
    return true;
}

void MonsterBubble::start() {
    setisActiveCol(true);
    changeBubbleState(BubbleState::Idle);
    schedule([this](float dt) { bubbleUpdate(dt); }, 0.f, kUpdateKey);
}

Entity* MonsterBubble::getTarget() const { return m_target && !m_targetLife.expired() ? m_target : nullptr; }

void MonsterBubble::changeBubbleState(BubbleState state) {
    // Repeated requests stop here, so a second Burst does not run the teardown again.
    if (state == m_bubbleState) return;
    m_bubbleState = state;
    switch (state) {
    case BubbleState::Idle:
        if (Animate* idle = AnimatePacker3::getInstance()->getAnimate(kPack)) {
            showFirstFrame(m_bubbleSprite.get(), idle);
            m_bubbleSprite->runAction(RepeatForever::create(idle));
        }
        break;
    case BubbleState::Attach: {
        m_bubbleSprite->stopAllActions();
        Animate* catchIt = AnimatePacker3::getInstance()->getAnimate(kPack, kAttachAnimation);
        // The move to Attached is itself an action on the sprite, run after the catch animation or
        // alone when there is none. Stopping the sprite's actions before then would leave the
        // bubble in Attach.
        auto caught = CallFunc::create([this] { changeBubbleState(BubbleState::Attached); });
        if (catchIt)
            m_bubbleSprite->runAction(Sequence::create(catchIt, caught));
        else
            m_bubbleSprite->runAction(caught);
        break;
    }
    case BubbleState::Attached:
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(kCaughtFrame))
            m_bubbleSprite->setSpriteFrame(frame);
        // Clears what still runs before the pulse starts; one beat is 0.1 s down to 0.9 and 0.1 s
        // back, 0.2 s in all.
        m_bubbleSprite->stopAllActions();
        m_bubbleSprite->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f))));
        break;
    case BubbleState::Burst:
        unschedule(kUpdateKey);
        m_target = nullptr;
        m_targetLife.reset();
        toDestory();
        break;
    default: break;
    }
}

// Centres the hit area on the node: a 100 by 80 sprite gives (-50, -40, 100, 80). It is redone
// each update because a new animation frame can change the sprite's size.
void MonsterBubble::fitDefRect() {
    const Size size = m_bubbleSprite ? m_bubbleSprite->getContentSize() : Size();
    setDefRect(Rect(-size.width / 2, -size.height / 2, size.width, size.height));
}

void MonsterBubble::bubbleUpdate(float) {
    RefPtr<MonsterBubble> keep(this);  // a burst ends this life
    fitDefRect();
    if (m_bubbleState != BubbleState::Attached) return;
    Entity* target = getTarget();
    if (!target || !getParent()) {
        changeBubbleState(BubbleState::Burst);
        return;
    }
    // Goes through world space, since the monster may hang under another parent than the bubble.
    setPosition(getParent()->convertToNodeSpace(target->getWorldPosition()));
    checkBoundry();
}

void MonsterBubble::defense(Entity* attacker) {
    if (!attacker || isLifeEnded() || m_bubbleState == BubbleState::Burst) return;
    switch (attacker->getMyType()) {
    case ObjType::Monster:
        // A bubble that has a monster or is past Idle catches nothing more, and a monster already
        // observed by a bubble is left alone.
        if (getTarget() || attacker->hasLifeObserverOfType(ObjType::Bubble) || m_bubbleState != BubbleState::Idle)
            return;
        m_target = attacker;
        m_targetLife = attacker->getLifeHandle();
        changeBubbleState(BubbleState::Attach);
        break;
    case ObjType::Bullet: {
        log("bullet attack buble,state:%d", static_cast<int>(m_bubbleState));
        // With 2 health, an idle bubble takes 1 and then 1 more, while one in Attach or Attached
        // loses both at the first hit.
        attackedBy(m_bubbleState == BubbleState::Idle ? 1 : 2);
        if (getiHP() <= 0) changeBubbleState(BubbleState::Burst);
        break;
    }
    default: break;
    }
}

void MonsterBubble::onDead() {
    if (!isLifeEnded()) changeBubbleState(BubbleState::Burst);
}

void MonsterBubble::checkBoundry() {
    const Vec2 pos = getPosition();
    // The limits themselves count as inside: x = 720 stays, x = 721 bursts.
    if (pos.x < 0.f || pos.x > 720.f || pos.y < 0.f || pos.y > 1480.f) changeBubbleState(BubbleState::Burst);
}

void MonsterBubble::toDestory() {
    if (isLifeEnded()) return;
    if (m_bubbleSprite) {
        m_bubbleSprite->removeFromParent();
        m_bubbleSprite = nullptr;
    }
    MonsterBase::toDestory();
}
