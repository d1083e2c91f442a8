// The bubble (monster type 4, object type 9, in the battle's bubble list):
// it floats where it was put until a monster touches it, then catches that
// monster and rides on it. Two bullets burst a free bubble, one bullet a
// caught one; it bursts too when its monster dies or it leaves the field.
//
// States: Idle -> Attach (a monster touched it) -> Attached (the catch
// played) -> Burst; Idle -> Burst when shot twice.
#pragma once

#include <memory>

#include "battle/monsters/MonsterBase.h"
#include "engine/base/Ref.h"
#include "services/GamePacks.h"

namespace engine {
class Sprite;
}

class MonsterBubble : public MonsterBase {
public:
    enum class BubbleState : int { None = 0, Idle = 1, Attach = 2, Attached = 3, Burst = 4 };

    static constexpr const char* kPack = GamePacks::kBubble;
    static constexpr const char* kAttachAnimation = GamePacks::kBubbleAttach;
    static constexpr const char* kCaughtFrame = "effect_bubble_0009.png";
    static constexpr int kHealth = 2;

    static MonsterBubble* create(const MonsterInfo& info);
    bool init(const MonsterInfo& info) override;
    void start() override;
    void changeBubbleState(BubbleState state);
    void bubbleUpdate(float dt);
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}
    void changeState(MonsterState) override {}
    void initAttType() override {}
    void checkBoundry() override;
    // Its monster died.
    void onDead() override;
    void toDestory() override;

    BubbleState getBubbleState() const { return m_bubbleState; }
    // The monster it rides on, null when none (or that monster is gone).
    Entity* getTarget() const;
    engine::Sprite* getBubbleSprite() const { return m_bubbleSprite.get(); }

protected:
    MonsterBubble() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    void fitDefRect();

    engine::RefPtr<engine::Sprite> m_bubbleSprite;
    BubbleState m_bubbleState = BubbleState::None;
    // the monster it rides on, valid while its life handle lives
    Entity* m_target = nullptr;
    std::weak_ptr<const void> m_targetLife;
};
