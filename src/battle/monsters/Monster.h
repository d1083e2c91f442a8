// The plain monster (type 1: a straight line with speed and acceleration,
// shooting when its wave entry lets it) and the wave monster (type 2: a sine
// wave across the screen, never shooting). It shows the armature its
// definition names, or a plain placeholder when that armature is missing.
//
// States: Appear -> Move on the first update (or Faded with the fade style);
// Move <-> Faded with the fade style; Move -> Captured (a bubble) ->
// CapturedMove; any -> Slowed (ice, spit, electricity) -> Move; Move -> Guide
// (tutorial) -> Move; any -> Dead.
#pragma once

#include <memory>
#include <string>

#include "battle/monsters/MonsterActionStyle.h"
#include "battle/monsters/MonsterBase.h"
#include "engine/base/Ref.h"

namespace engine {
class Armature;
}

class Monster : public MonsterBase {
public:
    static Monster* create(const MonsterInfo& info);

    // Wave amplitude (points) and half wavelength (points of x).
    static constexpr float kWaveAmplitude = 30.f;
    static constexpr float kWaveHalfLength = 140.f;
    // Monsters shoot only inside this band of y.
    static constexpr float kShotBandLow = 660.f;
    static constexpr float kShotBandHigh = 1180.f;
    // The size a placeholder stands for when the armature is missing.
    static constexpr float kPlaceholderSize = 80.f;
    // How long an electric slow-down lasts at most when its effect never
    // reports its end.

    // The armature by the definition's file stem, the health bar under it,
    // the weapon and the action style.
    bool init(const MonsterInfo& info) override;
    void start() override;
    void monsterUpdate(float dt);
    void defense(Entity* attacker) override;
    void attacking(Entity* other) override;
    void checkBoundry() override;
    void changeState(MonsterState state) override;
    // Type 1 only: normal (1), laser (2) or bomb (3) weapon; others none.
    void initAttType() override;
    void toDestory() override;
    // A faded monster is out of reach of everything but an electromagnetic
    // bullet, whose hit ends the fading.
    bool isHittableBy(const Entity* attacker) const override;
    bool canBeHitWhileInactive() const override;

    // One step of movement on enemy time: the wave formula for type 2, the
    // entity's speed and acceleration otherwise.
    void moveStep(float enemyDt) override;
    // When the tutorial step ends: the battle plays on and the monster moves.
    void guideEndFun();
    // Plays the movement only if the armature has it.
    void playActionOrIgnore(const std::string& movement);

    virtual engine::Vec2 getCenterPos() const { return m_centerPos; }
    virtual void setCenterPos(const engine::Vec2& pos) { m_centerPos = pos; }
    MonsterActionStyle* getActionStyle() const { return m_actionStyle.get(); }
    // The armature's bounds in the monster's space; a placeholder's square
    // when the armature shows nothing.
    engine::Rect getMySize() const;

protected:
    Monster();
    ~Monster() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    void shootingStep(float enemyDt);
    void endSlowdown();
    void die();
    void removeEffectChildren();

    std::unique_ptr<MonsterActionStyle> m_actionStyle;
    engine::Vec2 m_centerPos;
    // the bubble that holds this monster, valid while its handle lives
    const Entity* m_bubble = nullptr;
    std::weak_ptr<const void> m_bubbleLife;
};
