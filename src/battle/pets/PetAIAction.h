// The pet's small AI: actions it runs one after another (wait, wander,
// chase and shoot), each for a while, chosen by priority.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}
class Entity;
class PetAIAction;
class WeaponAction;

// What an action asks of the pet that runs it; the pet (GameCompanion)
// implements it. Each answer's default is that of no pet.
class PetAIHost {
public:
    virtual ~PetAIHost() = default;
    // The pet as an entity (its node: place, facing, engine actions).
    virtual Entity* getHostEntity() { return nullptr; }
    // An action ended: its follow-up starts, or a new idle action.
    virtual void aiEnd(PetAIAction* action) {}
    virtual void play(const std::string& name) {}
    virtual bool hasMovement(const std::string& name) const { return false; }
    virtual float getAttackRadius() const { return 0.f; }
    // A draw in [0, n], and one in [0, 1), from the battle's random engine.
    virtual int drawUpTo(int n) const { return 0; }
    virtual float drawUnit() const { return 0.f; }
};

enum class PetAIRunStatus : int { PetAIReady = 0, PetAIStopped = 1, PetAIRunning = 2 };
enum class PetAIState : int { PetAIPunch = 0, PetAIWait = 1, PetAIFreeMove = 2, PetAIShot = 3 };

class PetAIAction {
public:
    PetAIAction() = default;
    virtual ~PetAIAction() = default;
    PetAIAction(const PetAIAction&) = delete;
    PetAIAction& operator=(const PetAIAction&) = delete;

    virtual void init() {}
    // Counts down the activation while running; at its end the action goes
    // back to ready, which asks the pet for the next one.
    virtual void aiRun(float dt);
    // Stops; with notify, the pet hears that the action ended.
    virtual void stopAI(bool notify);
    virtual void start();
    virtual void initAttack() {}
    virtual void clear();
    virtual void setTarget(Entity* target);
    virtual void petFrameEventCB(const std::string& event) {}
    virtual void petMovementCB(const std::string& movement, bool completed) {}
    virtual void attacking(Entity* target) {}
    virtual void changeAIState(PetAIRunStatus status);

    virtual int getActionID() const { return m_actionID; }
    virtual void setActionID(int id) { m_actionID = id; }
    virtual int getAilevel() const { return m_ailevel; }
    virtual void setAilevel(int level) { m_ailevel = level; }
    virtual int getAiPriority() const { return m_aiPriority; }
    virtual void setAiPriority(int priority) { m_aiPriority = priority; }
    virtual PetAIRunStatus getStatus() const { return m_status; }
    virtual void setStatus(PetAIRunStatus status) { m_status = status; }
    virtual float getAiLastTime() const { return m_aiLastTime; }
    virtual void setAiLastTime(float seconds) { m_aiLastTime = seconds; }
    virtual PetAIHost* getPetHost() const { return m_petHost; }
    virtual void setPetHost(PetAIHost* host) { m_petHost = host; }
    virtual PetAIState getAiType() const { return m_aiType; }
    virtual void setAiType(PetAIState type) { m_aiType = type; }
    virtual PetAIAction* getNextAction() const { return m_nextAction; }
    virtual void setNextAction(PetAIAction* next) { m_nextAction = next; }
    virtual std::string getAnimationName() const { return m_animationName; }
    virtual void setAnimationName(const std::string& name) { m_animationName = name; }

    bool isRunning() const { return m_status == PetAIRunStatus::PetAIRunning; }
    float getTimeLeft() const { return m_timeLeft; }
    Entity* getTarget() const { return m_target.get(); }

protected:
    int m_actionID = 0;
    int m_ailevel = 0;
    int m_aiPriority = 0;
    PetAIRunStatus m_status = PetAIRunStatus::PetAIReady;
    float m_aiLastTime = 0.f;
    PetAIHost* m_petHost = nullptr;  // the pet owns its actions
    PetAIState m_aiType = PetAIState::PetAIWait;
    PetAIAction* m_nextAction = nullptr;  // another action of the same pet
    std::string m_animationName;
    float m_timeLeft = 0.f;
    // retained: a monster that dies first leaves no dangling target
    engine::RefPtr<Entity> m_target;
};

// Wanders inside a rectangle, or chases the target until it is in range.
class PetAIAction_FreeMove : public PetAIAction {
public:
    void start() override;
    void aiRun(float dt) override;
    void setTarget(Entity* target) override;

    // A new wandering speed, turned back inwards at the rectangle's edges;
    // zero while chasing.
    void genrateSpeed();

    engine::Vec2 getMoveSpeed() const { return m_moveSpeed; }
    void setMoveSpeed(const engine::Vec2& speed) { m_moveSpeed = speed; }
    float getFreeMoveTime() const { return m_freeMoveTime; }
    void setFreeMoveTime(float seconds) { m_freeMoveTime = seconds; }
    engine::Rect getFreeMoveRect() const { return m_freeMoveRect; }
    void setFreeMoveRect(const engine::Rect& rect) { m_freeMoveRect = rect; }

    static constexpr float kRetargetTime = 0.2f;

private:
    bool isInside(const engine::Vec2& p) const;

    engine::Vec2 m_moveSpeed;
    float m_freeMoveTime = 0.f;
    engine::Rect m_freeMoveRect{120.f, 120.f, 460.f, 390.f};
};

// Shoots at the target while it stays in range.
class PetAIAction_Shot : public PetAIAction {
public:
    PetAIAction_Shot();
    ~PetAIAction_Shot() override;
    void start() override;
    // The shot runs on the armature's events; a pet drawn without its
    // armature shoots once a volley time instead.
    void aiRun(float dt) override;
    void setTarget(Entity* target) override;
    void petFrameEventCB(const std::string& event) override;
    void petMovementCB(const std::string& movement, bool completed) override;
    void clear() override;

    void setWeapon(std::unique_ptr<WeaponAction> weapon);
    WeaponAction* getWeapon() const { return m_weapon.get(); }

    static constexpr float kVolleyTime = 0.6f;

private:
    // The attack movement ended: another shot in range, else the chase.
    void finishVolley();

    std::unique_ptr<WeaponAction> m_weapon;
    bool m_timed = false;
};
