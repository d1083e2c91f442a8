// The egg (monster type 5): it stands where it was put and wobbles; the
// first bullet opens it, whatever its damage, and it gives one random
// reward: a skill charge, coins and fish, a burst of bubbles or a fog over
// the field. Unopened, it is gone after 20 s. It is not given back to the
// monster pool and does not count towards the monsters a battle must kill.
#pragma once

#include "battle/monsters/MonsterBase.h"
#include "engine/base/Ref.h"
#include "services/GamePacks.h"

namespace engine {
class Sprite;
}

class MonsterEgg : public MonsterBase {
public:
    enum class Reward : int { Skill = 1, CoinsAndFish = 2, Bubbles = 3, Fog = 4 };

    static constexpr const char* kSheet = "game/monster/monster_egg.plist";
    static constexpr const char* kFrame = "monster_egg_000.png";
    static constexpr const char* kHatchPack = GamePacks::kEggHatch;
    static constexpr float kLifeSeconds = 20.0f;

    static MonsterEgg* create(const MonsterInfo& info);
    bool init(const MonsterInfo& info) override;
    void start() override;
    void eggUpdate(float dt);
    // Only bullets open it.
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}
    void changeState(MonsterState) override {}
    void checkBoundry() override {}
    void initAttType() override {}
    // Ends as an entity does: no observers told, not back to the pool.
    void toDestory() override;

    // The egg's own reward, drawn from the battle's random engine.
    void generateBonus();
    // That reward.
    void giveReward(Reward reward);
    void runEggAnim();

    float getLifeTime() const { return m_lifeTime; }
    engine::Sprite* getEggSprite() const { return m_eggSprite.get(); }
    bool isOpened() const { return m_opened; }

protected:
    MonsterEgg() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    engine::RefPtr<engine::Sprite> m_eggSprite;
    float m_lifeTime = kLifeSeconds;
    bool m_opened = false;
    bool m_gone = false;
};
