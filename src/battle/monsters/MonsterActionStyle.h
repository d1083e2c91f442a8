// Movement styles a monster may carry on top of its own behaviour. A style
// sees each frame before its host and may take the frame over, may turn hits
// away, and passes state changes on to the host.
//
// The host owns its style and deletes it before it goes, so the style's host
// pointer never outlives the host.
#pragma once

#include "battle/monsters/MonsterBase.h"

class Entity;

class MonsterActionStyle {
public:
    virtual ~MonsterActionStyle() = default;
    MonsterActionStyle(const MonsterActionStyle&) = delete;
    MonsterActionStyle& operator=(const MonsterActionStyle&) = delete;

    // Null unbinds: the style then does nothing and lets every frame and hit through.
    void bindHost(MonsterBase* host) { m_host = host; }
    MonsterBase* getHost() const { return m_host; }

    // True when the host shall run its own update this frame.
    virtual bool actionUpdate(float dt) = 0;
    virtual void changeState(MonsterState state) = 0;
    // True when the host shall take the hit.
    virtual bool defence(Entity* attacker) = 0;

protected:
    MonsterActionStyle() = default;

private:
    MonsterBase* m_host = nullptr;
};

// Fades the host out (not collidable, opacity 80) and in again, each for the
// fade time, starting faded. A faded host keeps moving and ignores every hit
// but an electromagnetic bullet, which freezes it, ends the fading for good
// and deals no damage.
class MAction_FadeInout : public MonsterActionStyle {
public:
    static constexpr float kDefaultFadeTime = 3.0f;
    static constexpr int kFadedOpacity = 80;

    MAction_FadeInout() = default;

    bool actionUpdate(float dt) override;
    void changeState(MonsterState state) override;
    bool defence(Entity* attacker) override;

    virtual float getFadeInOutTime() const { return m_fadeInOutTime; }
    virtual void setFadeInOutTime(float seconds) { m_fadeInOutTime = seconds; }
    float getElapsed() const { return m_elapsed; }

private:
    float m_fadeInOutTime = kDefaultFadeTime;
    float m_elapsed = 0;
};
