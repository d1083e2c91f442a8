// The fighting pet beside the cat: an entity of type Pet that never takes
// part in attack tests itself; the battle assigns it a monster to chase.
//
// This holds what the battle scene relies on (the target, the patrol radius);
// the pet's AI, armature and shots are added with the pet's own behaviour.
#pragma once

#include "battle/entity/Entity.h"
#include "engine/base/Ref.h"

class GameCompanion : public Entity {
public:
    static GameCompanion* create();
    bool init() override;

    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}

    virtual float getAttackRadius() const { return m_attackRadius; }
    virtual void setAttackRadius(float radius) { m_attackRadius = radius; }
    virtual float getPatrolRadius() const { return m_patrolRadius; }
    virtual void setPatrolRadius(float radius) { m_patrolRadius = radius; }

    // The monster to chase; retained, so a monster that dies first never
    // leaves a dangling target (the battle also clears it on removal).
    virtual void setTarget(Entity* target) { m_target = target; }
    // Forgets the target if it is that entity.
    virtual void removeTarget(Entity* target) {
        if (m_target.get() == target) m_target = nullptr;
    }
    Entity* getTarget() const { return m_target.get(); }

private:
    float m_attackRadius = 150.f;
    float m_patrolRadius = 500.f;
    engine::RefPtr<Entity> m_target;
};
