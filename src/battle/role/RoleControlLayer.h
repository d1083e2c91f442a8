// The touch layer over the battle: one finger aims and holds the trigger of
// the role, and a pulsing aim marker follows it.
#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

class FightRole;

class RoleControlLayer : public engine::Layer {
public:
    static constexpr const char* kAimImage = "game/guide/aim_shot.png";

    static RoleControlLayer* create();
    // With the role already set.
    static RoleControlLayer* create(FightRole* role);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Kept as a weak handle: a role that goes first is simply not aimed.
    void setRole(FightRole* role);
    FightRole* getRole() const;

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled(engine::Touch* touch);

    engine::Sprite* getAimMarker() const { return m_aim.get(); }

private:
    FightRole* m_role = nullptr;
    std::weak_ptr<const void> m_roleLife;
    engine::RefPtr<engine::Sprite> m_aim;
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_listener;
};
