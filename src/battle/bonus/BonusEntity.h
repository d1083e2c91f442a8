// A dropped bonus, taken from the bonus pool: it pops out of the dying
// monster, waits its move delay, glints, and flies along a curve to the cat,
// which collects it on contact. One that arrives without touching the cat
// waits there 1 s and vanishes uncollected.
//
// Collecting credits the player at once (grant): currencies, experience,
// skill charges, weapons and skin pieces through GameConfig's change
// operations, which send the item notification; a hero piece is recorded as
// found on this level only now, when it reaches the cat. Heal (item 2) is
// the cat's own business.
#pragma once

#include "battle/bonus/BonusInfo.h"
#include "battle/entity/Entity.h"
#include "engine/base/Ref.h"

namespace engine {
class Sprite;
}

class BonusEntity : public Entity {
public:
    // Seconds an arrived bonus waits for the cat.
    static constexpr float kStaySeconds = 1.0f;
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kGlintSeconds = 0.8f;
    static constexpr float kFlightSeconds = 1.0f;
    // Closer than this to the target counts as arrived.
    static constexpr float kArrivedDistance = 0.04f;

    // Null when init fails.
    static BonusEntity* create(const BonusInfo& info);
    // Type Bonus, what it gives, where it flies; its picture
    // "game/bonus/bonus_<type>.png" (false, logged, without one: a bonus that
    // cannot be seen is not handed out); the stay timer restarts at 1 s, the
    // move delay and the pop-out offset at none.
    bool init(const BonusInfo& info);

    // Pop (0.2 s), move delay, glint (0.8 s), flight (1.0 s, eased).
    void start() override;
    void defense(Entity*) override {}
    // Consumed by the cat it touches; the cat credits it in its defense.
    void attacking(Entity* target) override;
    // Leaving the scene without being collected (the field cleared) ends
    // the bonus where it is.
    void onExit() override;

    // Credits what this bonus gives to the player; false when it gives
    // nothing (a heal, a hero piece this level has already given). Once per
    // bonus life.
    bool grant();

    virtual GameItem getBonusType() const { return m_bonusType; }
    virtual void setBonusType(GameItem type) { m_bonusType = type; }
    virtual int getBonusNum() const { return m_bonusNum; }
    virtual void setBonusNum(int num) { m_bonusNum = num; }
    virtual engine::Vec2 getTargetPos() const { return m_targetPos; }
    virtual void setTargetPos(const engine::Vec2& pos) { m_targetPos = pos; }
    virtual float getMoveDelayTime() const { return m_moveDelayTime; }
    virtual void setMoveDelayTime(float seconds) { m_moveDelayTime = seconds; }
    virtual engine::Vec2 getOcurDiffPos() const { return m_ocurDiffPos; }
    virtual void setOcurDiffPos(const engine::Vec2& offset) { m_ocurDiffPos = offset; }

    float getStayTimer() const { return m_stayTimer; }
    engine::Sprite* getSprite() const { return m_sprite.get(); }
    bool isGranted() const { return m_granted; }
    // The picture of an item kind.
    static std::string pictureOf(GameItem type);
    // Whether the level at the battle's place has given that hero piece.
    static bool isHeroPieceFound(GameItem type);
    static bool isHeroPiece(GameItem type) { return type == 7 || type == 8; }

protected:
    BonusEntity() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

    float m_stayTimer = kStaySeconds;

private:
    void bonusUpdate(float dt);
    void startGlint();

    engine::RefPtr<engine::Sprite> m_sprite;
    GameItem m_bonusType = 0;
    int m_bonusNum = 0;
    engine::Vec2 m_targetPos;
    float m_moveDelayTime = 0;
    engine::Vec2 m_ocurDiffPos;
    bool m_granted = false;
    bool m_alive = false;
};
