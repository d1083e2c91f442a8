// The meteorite (monster type 3): warned of, hidden for 2 s, then it falls
// in a straight line and destroys itself on whatever it hits. Bullets (normal,
// laser ticks, ice) and area effects break it; it drops its bonuses and
// explodes. It does not count towards the monsters a battle must kill.
//
// States: Appear (hidden) -> Move after 2 s; Move <-> Slowed (ice); any -> Dead.
#pragma once

#include "battle/monsters/MonsterBase.h"
#include "engine/base/Ref.h"

namespace engine {
class Armature;
}

class Meteorite : public MonsterBase {
public:
    static constexpr float kHiddenSeconds = 2.0f;
    static constexpr float kHalfSide = 70.f;

    static Meteorite* create(const MonsterInfo& info);
    bool init(const MonsterInfo& info) override;
    void start() override;
    void monsterUpdate(float dt);
    void defense(Entity* attacker) override;
    void attacking(Entity* other) override;
    void checkBoundry() override;
    void changeState(MonsterState state) override;
    void initAttType() override {}

protected:
    Meteorite() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    void die();
};
