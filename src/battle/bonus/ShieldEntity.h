// The cat's shield bubble (the shield skill, the continue after a loss): a
// 300 x 250 box centred on the cat that takes every hit meant for it and
// shudders. It counts down only while the battle plays; at the end it bursts
// into sparks and is gone half a second later.
//
// The cat holds it as its child named "shield" and the battle lists it with
// the role side; the cat takes no harm while it has that child.
#pragma once

#include "battle/bonus/ShieldInfo.h"
#include "battle/entity/Entity.h"
#include "engine/base/Ref.h"
#include "services/GameArmatures.h"
#include "services/GameSounds.h"

namespace engine {
class Armature;
}

class ShieldEntity : public Entity {
public:
    static constexpr const char* kArmatureName = GameArmatures::kShield.name;
    static constexpr const char* kArmatureFile = GameArmatures::kShield.file;
    static constexpr const char* kSound = GameSounds::kShield;
    static constexpr const char* kSparksFront = "game/animation/shield/ps00.plist";
    static constexpr const char* kSparksBack = "game/animation/shield/ps02.plist";
    // The sparks play this long before the shield goes.
    static constexpr float kEndDelay = 0.5f;

    // Null when init fails.
    static ShieldEntity* create(const ShieldInfo& info);
    // Type Shield; the duration (a duration that is not a positive number is
    // logged and lasts no time); the armature, hidden (a missing armature
    // leaves the shield invisible but working).
    bool init(const ShieldInfo& info);

    void start() override;
    // Any attacker but a bonus makes it shudder; it takes no damage. Bonuses
    // pass through to the cat.
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}
    void toDestory() override;
    // Leaving the scene (the cat taken away) ends the shield where it is.
    void onExit() override;

    float getRemainingTime() const { return m_remaining; }
    // The shield has burst (its sparks may still be playing).
    bool isEnding() const { return m_ending; }
    engine::Armature* getArmature() const { return m_armature.get(); }
    int getSoundKey() const { return m_soundKey; }

private:
    void shieldUpdate(float dt);
    void burst();
    void stopSound();

    float m_remaining = 0;
    engine::RefPtr<engine::Armature> m_armature;
    int m_soundKey = 0;
    bool m_soundLooping = false;
    bool m_ending = false;
    bool m_gone = false;
};
