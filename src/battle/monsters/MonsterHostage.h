// The hostage (monster type 6): it stands in a glow and must not be shot.
// Left alone for 8 s it is rescued and leaves; a bullet makes it cry and die,
// which fails the level's hostage task. It does not count towards the
// monsters a battle must kill.
#pragma once

#include <string>

#include "battle/monsters/MonsterBase.h"
#include "engine/base/Ref.h"
#include "services/GamePacks.h"
#include "services/GameSounds.h"

namespace engine {
class Armature;
}

class MonsterHostage : public MonsterBase {
public:
    static constexpr float kRescueSeconds = 8.0f;
    static constexpr const char* kGlowName = "effect_lighting";
    static constexpr const char* kGlowPack = GamePacks::kHostageGlow;
    static constexpr const char* kDeadSound = GameSounds::kHostageDead;

    static MonsterHostage* create(const MonsterInfo& info);
    bool init(const MonsterInfo& info) override;
    void start() override;
    void hostageUpdate(float dt);
    // Only bullets hurt it.
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}
    void changeState(MonsterState) override {}
    void checkBoundry() override {}
    void initAttType() override {}
    void toDestory() override;

    float getRescueTime() const { return m_rescueTime; }

protected:
    MonsterHostage() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    // Plays the movement, or, when the armature lacks it, goes on as if it
    // had completed at once.
    void playOrFinish(const std::string& movement);
    void movementDone(const std::string& movement);

    float m_rescueTime = kRescueSeconds;
    bool m_over = false;  // rescued or shot
};
