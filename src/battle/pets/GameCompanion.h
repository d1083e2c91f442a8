// The pet that follows the cat into battle: an entity of type Pet that never
// takes part in attack tests itself (collision stays off) and acts through
// its bullets. A small AI of PetAIActions drives it: it waits, wanders inside
// a rectangle, chases the monster the battle hands it and, if it is a
// shooting pet, shoots at it while it stays in range.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/bullets/BulletInfo.h"
#include "battle/entity/Entity.h"
#include "battle/pets/PetAIAction.h"
#include "battle/role/WeaponAction.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"

namespace engine {
class Armature;
}

class GameCompanion : public Entity, public WeaponShooter, public PetAIHost {
public:
    static GameCompanion* create(const PetInfo& info);
    // A pet of no kind (no armature, no attack).
    static GameCompanion* create();
    bool init(const PetInfo& info);
    ~GameCompanion() override;

    // Builds the wait, the free move and (a shooting pet) the shot.
    void initAI();
    // Schedules the AI and starts an idle action.
    void start() override;
    void petupdate(float dt);
    void defense(Entity*) override {}
    void attacking(Entity* target) override;
    void pause() override;
    void resume() override;
    void onExit() override;

    // The monster to chase; a second target while one is held is ignored.
    virtual void setTarget(Entity* target);
    // Forgets the target if it is that entity (it leaves the battle).
    virtual void removeTarget(Entity* target);
    Entity* getTarget() const { return m_target.get(); }

    // The next idle action: null while a follow-up runs; the chase when
    // there is a target; else a draw weighted by priority.
    PetAIAction* getRandomFree();
    // The shot for a shooting pet; none otherwise.
    PetAIAction* getAttAction(PetInfo::PetAttType type);
    void runAi(PetAIAction* action);
    // An action ended: its follow-up starts, or a new idle action.
    void aiEnd(PetAIAction* action) override;
    // Plays a movement of the armature (looping ones loop).
    void play(const std::string& name) override;
    bool hasMovement(const std::string& name) const override;
    Entity* getHostEntity() override { return this; }
    // 100 points ahead of the pet, in world coordinates.
    engine::Vec2 getShotPos() const override;
    void clearAI();

    float getAttackRadius() const override { return m_attackRadius; }
    virtual void setAttackRadius(float radius) { m_attackRadius = radius; }
    virtual float getPatrolRadius() const { return m_patrolRadius; }
    virtual void setPatrolRadius(float radius) { m_patrolRadius = radius; }
    virtual int getPetlevel() const { return m_petlevel; }
    virtual void setPetlevel(int level) { m_petlevel = level; }
    virtual PetInfo::PetAttType getPetAttType() const { return m_petAttType; }
    virtual void setPetAttType(PetInfo::PetAttType type) { m_petAttType = type; }
    virtual BulletInfo::BulletType getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BulletInfo::BulletType type) { m_bulletType = type; }
    virtual std::string getBulletFile() const { return m_bulletFile; }
    virtual void setBulletFile(const std::string& file) { m_bulletFile = file; }

    engine::Armature* getArmature() const { return m_armature.get(); }
    const std::vector<std::unique_ptr<PetAIAction>>& getAIActions() const { return m_aiActions; }
    PetAIAction_FreeMove* getFreeMoveAI() const { return m_freeMoveAI; }
    PetAIAction* getCurAI() const { return m_curAI; }
    // A draw in [0, n] from the battle's random engine.
    int drawUpTo(int n) const override;
    float drawUnit() const override;

    static constexpr float kAttackRadius = 150.f;
    static constexpr float kShootingRadius = 300.f;
    static constexpr float kPatrolRadius = 500.f;

private:
    void petMovementCB(const std::string& movement, bool completed);
    void petFrameEventCB(const std::string& event);

    engine::RefPtr<engine::Armature> m_armature;
    engine::RefPtr<Entity> m_target;
    float m_attackRadius = kAttackRadius;
    float m_patrolRadius = kPatrolRadius;
    int m_petlevel = 0;
    PetInfo::PetAttType m_petAttType = PetInfo::AttNone;
    BulletInfo::BulletType m_bulletType = BulletInfo::TypeNormal;
    std::string m_bulletFile;
    std::vector<std::unique_ptr<PetAIAction>> m_aiActions;
    std::vector<PetAIAction*> m_freeAIs;
    std::vector<PetAIAction*> m_attackAIs;
    PetAIAction* m_curAI = nullptr;
    PetAIAction_FreeMove* m_freeMoveAI = nullptr;
};
