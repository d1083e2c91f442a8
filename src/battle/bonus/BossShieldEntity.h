// The boss's shield: a bottom plate and two bobbing halves around the boss.
// The boss ignores every hit while it has it (as its child "bossShield");
// bullets that meet the shield are spent on it. It counts down only while the
// battle plays and calls its end callback just before it goes.
#pragma once

#include <functional>

#include "battle/bonus/ShieldInfo.h"
#include "battle/entity/Entity.h"
#include "engine/base/Ref.h"

namespace engine {
class Sprite;
}

class BossShieldEntity : public Entity {
public:
    static constexpr const char* kBottomImage = "game/animation/shield/boss_shield_buttom.png";
    static constexpr const char* kLeftImage = "game/animation/shield/boss_shield_1.png";
    static constexpr const char* kRightImage = "game/animation/shield/boss_shield_2.png";
    // Size of the shield when its pictures are missing.
    static constexpr float kFallbackWidth = 240.f;
    static constexpr float kFallbackHeight = 200.f;

    // Null when init fails.
    static BossShieldEntity* create(const ShieldInfo& info);
    // Type Shield, the duration (not a positive number: logged, no time), the
    // three pictures hidden (missing pictures leave it invisible but working).
    bool init(const ShieldInfo& info);

    void start() override;
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
    void toDestory() override;
    void onExit() override;

    // Called once, when the time is up, before the shield goes.
    void setEndCallback(std::function<void()> callback) { m_endCallback = std::move(callback); }
    float getRemainingTime() const { return m_remaining; }
    engine::Sprite* getBottomSprite() const { return m_bottom.get(); }
    engine::Sprite* getLeftSprite() const { return m_left.get(); }
    engine::Sprite* getRightSprite() const { return m_right.get(); }

private:
    void bossShieldUpdate(float dt);
    void stopSound();
    engine::Size plateSize() const;

    float m_remaining = 0;
    engine::RefPtr<engine::Sprite> m_bottom, m_left, m_right;
    int m_soundKey = 0;
    bool m_soundLooping = false;
    bool m_gone = false;
    std::function<void()> m_endCallback;
};
