// An area effect: damages every monster it covers once (the bomb skill's
// blast, the explosion of a bomb or a torpedo). Monsters and the boss do the
// damage in their defense and record themselves in the hit list.
#pragma once

#include <string>
#include <vector>

#include "battle/entity/Entity.h"
#include "engine/base/Ref.h"

namespace engine {
class Sprite;
}

struct AOEInfo {
    int attNum = 0;       // damage to each monster covered
    engine::Size size;    // covered area when there is no animation
    std::string name;     // animation pack played; empty = none
    int id = 0;           // weapon id reported for kills (101: the bomb skill)
};

class AOEEntity : public Entity {
public:
    static AOEEntity* create(const AOEInfo& info);
    bool init(const AOEInfo& info);

    // With an animation: plays it once and ends with it, the covered area
    // following its frames, centred. Without: (0, 0, size) for 0.5 s.
    void start() override;
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
    void toDestory() override;

    virtual int getAOEID() const { return m_aoeid; }
    virtual void setAOEID(int id) { m_aoeid = id; }

    // Whether this effect has already damaged the entity; addHit records it
    // (retained until the effect ends).
    bool hasHit(const Entity* entity) const;
    void addHit(Entity* entity);
    const std::vector<engine::RefPtr<Entity>>& getHitList() const { return m_hitList; }
    const std::string& getAnimationName() const { return m_animationName; }
    engine::Size getSize() const { return m_size; }

    // The covered area of an explosion whose animation is missing.
    static constexpr float kFallbackSide = 160.f;
    static constexpr float kPlainSeconds = 0.5f;

private:
    void aoeUpdate(float dt);
    void aoeActionEnd();

    std::vector<engine::RefPtr<Entity>> m_hitList;
    engine::Size m_size;
    std::string m_animationName;
    engine::RefPtr<engine::Sprite> m_sprite;
    int m_aoeid = 0;
};
