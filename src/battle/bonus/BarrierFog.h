// A fog cloud from an egg: it swells and drifts to a random place in the
// upper middle of the field, hides the monsters behind it (it is drawn above
// them, on the effect layer) and fades away; 5 s in all.
#pragma once

#include "battle/bonus/BarrierEntity.h"
#include "engine/base/Ref.h"

namespace engine {
class Sprite;
}

class BarrierFog : public BarrierEntity {
public:
    static constexpr const char* kPicture = "game/animation/gamefight/game_barrier_fog.png";
    static constexpr float kDismissSeconds = 5.0f;

    static BarrierFog* create(const BarrierInfo& info);
    // The fog picture (missing: logged, the fog still runs its time unseen),
    // scale 0, transparent.
    bool init(const BarrierInfo& info) override;
    // 1/5 of the time in (scale, fade, drift), 3/5 shown, 1/5 out, then gone.
    void start() override;

    virtual float getDismissTime() const { return m_dismissTime; }
    virtual void setDismissTime(float seconds) { m_dismissTime = seconds; }
    engine::Sprite* getFogSprite() const { return m_fog.get(); }
    // Where start sends it (window coordinates).
    engine::Vec2 getDriftTarget() const { return m_target; }

protected:
    BarrierFog() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    engine::RefPtr<engine::Sprite> m_fog;
    float m_dismissTime = kDismissSeconds;
    engine::Vec2 m_target;
};
