/*
 * Runs one area effect from start to removal. start picks one of three ways to set the attack
 * rectangle: from the playing animation, from a fallback box when the animation is missing, or
 * from the given size when no animation is named. The animated way ends when its action sequence
 * finishes, the other two by a timer, and all of them end in toDestory.
 */
#include "battle/bonus/AOEEntity.h"

#include <algorithm>

#include "app/AnimatePacker3.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

using namespace engine;

AOEEntity* AOEEntity::create(const AOEInfo& info) { return createAutoreleased<AOEEntity>(info); }

bool AOEEntity::init(const AOEInfo& info) {
    if (!Entity::init()) return false;
    setMyType(ObjType::AOE);
    m_size = info.size;
    setAttNum(info.attNum);
    m_animationName = info.name;
    setAOEID(info.id);
    return true;
}

void AOEEntity::start() {
    setisActiveCol(true);
    Animate* animate = nullptr;
    if (!m_animationName.empty()) {
        animate = AnimatePacker3::getInstance()->getAnimate(m_animationName.c_str());
        if (!animate) {
            // the blast still hurts: a square around the centre for the plain time
            log("AOEEntity: no animation \"%s\"; covering a %.0f-point square instead", m_animationName.c_str(),
                kFallbackSide);
            // A usable size wins over the fallback; with size 0 by 0 the rectangle is (-80, -80,
            // 160, 160).
            const Size side = (m_size.width > 0 && m_size.height > 0) ? m_size : Size(kFallbackSide, kFallbackSide);
            setActRect(Rect(-side.width / 2, -side.height / 2, side.width, side.height));
            scheduleOnce([this](float) { toDestory(); }, kPlainSeconds, "aoeEnd");
            return;
        }
    }
    if (animate) {
        // the first frame at once: the blast covers its area from the first test
        Animation* animation = animate->getAnimation();
        m_sprite = (animation && !animation->getFrames().empty() && animation->getFrames().front().spriteFrame)
                       ? Sprite::createWithSpriteFrame(animation->getFrames().front().spriteFrame.get())
                       : Sprite::create();
        addChild(m_sprite, 1);
        // The sequence runs on the sprite, so the effect lasts exactly as long as one play of the
        // animation.
        m_sprite->runAction(Sequence::create(animate, CallFunc::create([this] { aoeActionEnd(); })));
        schedule([this](float dt) { aoeUpdate(dt); }, 0.f, "aoeUpdate");
        aoeUpdate(0);
    } else {
        setActRect(Rect(0, 0, m_size.width, m_size.height));
        scheduleOnce([this](float) { toDestory(); }, kPlainSeconds, "aoeEnd");
    }
}

// Centres the rectangle on the current frame: a 120 by 80 frame gives (-60, -40, 120, 80).
void AOEEntity::aoeUpdate(float) {
    if (!m_sprite) return;
    const Size s = m_sprite->getContentSize();
    setActRect(Rect(-s.width / 2, -s.height / 2, s.width, s.height));
}

void AOEEntity::aoeActionEnd() {
    if (m_sprite) {
        m_sprite->setVisible(false);
        m_sprite->removeFromParentAndCleanup(true);
        // From here on aoeUpdate finds no sprite and leaves the rectangle alone.
        m_sprite = nullptr;
    }
    toDestory();
}

void AOEEntity::toDestory() {
    Entity::toDestory();
    m_hitList.clear();
}

// Comparing addresses is enough, because the list retains its entities and a listed address cannot
// pass to a new one.
bool AOEEntity::hasHit(const Entity* entity) const {
    return std::any_of(m_hitList.begin(), m_hitList.end(), [entity](const auto& e) { return e.get() == entity; });
}

void AOEEntity::addHit(Entity* entity) {
    if (entity && !hasHit(entity)) m_hitList.emplace_back(entity);
}
