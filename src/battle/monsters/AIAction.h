// The boss's behaviour is a handful of actions it picks from at random: the
// base AIAction with its bookkeeping (ready and cooling down, running,
// failed), the short wait between two choices and the free move sideways.
// The attack actions are in AttackAIAction.h, the shield in DefenseAIAction.h.
//
// Actions are plain objects owned by their boss; every time they take is the
// boss's enemy time (the frame time times the enemy speed factor).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AIAction;
class Entity;

// What an action asks of the boss that runs it; the boss (Boss) implements
// it. Each answer's default is that of no boss.
class BossAIHost {
public:
    // Move bits of aiMove.
    static constexpr int kMoveUp = 1, kMoveDown = 2, kMoveLeft = 4, kMoveRight = 8;

    virtual ~BossAIHost() = default;
    // The boss as an entity (its node: place, speed, children).
    virtual Entity* getHostEntity() { return nullptr; }
    virtual int getBossLevel() const { return 0; }
    virtual AIAction* getCurAction() const { return nullptr; }
    virtual void setCurAction(AIAction*) {}
    virtual AIAction* getCurAttackAction() const { return nullptr; }
    virtual void setCurAttackAction(AIAction*) {}
    // A wait ended: the boss picks its next action (and maybe a shield).
    virtual void call_WaitEndRun() {}
    // The next step of an action, now.
    virtual void aiAction_CB(AIAction*) {}
    // One volley at those x coordinates; the next step follows after the
    // boss's shot interval.
    virtual void shotThrowStones(const std::vector<float>&) {}
    // An attack, or the shield, is over: its interval starts again.
    virtual void attActionEnd() {}
    virtual void defActionEnd() {}
    virtual void aiMove(int flags) {}
    virtual int getReverseMoveDir() const { return 0; }
    // Puts the boss back inside its area; bit 1 when x was outside, bit 2
    // when y was.
    virtual int isOutActRange() { return 0; }
    virtual bool hasShield() const { return false; }
    // A draw of the battle's random engine, and one in [0, 1).
    virtual uint32_t drawRandom() const { return 0; }
    virtual float drawUnit() const { return 0.f; }
};

// What an action is.
enum class BossAction : int {
    ActNone = 0,
    ActWait = 1,
    ActFreeMove = 2,
    ActThrowStones = 4,
    ActRepeatShot = 5,
    ActShield = 6,
};

// Where an action is in its life.
enum class RunStatus : int {
    RunReady = 0,    // idle, cooling down
    RunFailure = 1,
    RunRunning = 2,
};

class AIAction {
public:
    AIAction();
    virtual ~AIAction();
    AIAction(const AIAction&) = delete;
    AIAction& operator=(const AIAction&) = delete;

    // Ready, no cool-down, weight 1, growing weight 1, no duration.
    virtual void init();
    // One update: a ready action cools down (never below 0). True while the
    // action runs.
    virtual bool aiRun(float dt);
    // Starts running: the boss's current action.
    virtual void changeRun();
    // Done: ready again, cooling down; the boss may be hit again and has no
    // current (attack) action.
    virtual void changeComplet();
    virtual void changeFuilure();
    virtual void requestRun() {}
    // Called back by the boss between the steps of an action; the base
    // clears the boss's current attack.
    virtual void action_CB();

    virtual BossAction getType() const { return m_type; }
    virtual void setType(BossAction type) { m_type = type; }
    virtual int getID() const { return m_id; }
    virtual void setID(int id) { m_id = id; }
    virtual RunStatus getStatus() const { return m_status; }
    virtual void setStatus(RunStatus status) { m_status = status; }
    virtual std::string getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual AIAction* getParent() const { return m_parent; }
    virtual void setParent(AIAction* parent) { m_parent = parent; }
    virtual BossAIHost* getControlObj() const { return m_controlObj; }
    virtual void setControlObj(BossAIHost* boss) { m_controlObj = boss; }

    void setAIActionInfo(BossAIHost* boss, int id, const std::string& name, AIAction* parent);

    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getCooldown() const { return m_cooldown; }
    void setCooldown(float seconds) { m_cooldown = seconds; }
    float getElapsed() const { return m_elapsed; }
    float getCooldownLeft() const { return m_cooldownLeft; }
    void setCooldownLeft(float seconds) { m_cooldownLeft = seconds; }
    bool getFinished() const { return m_finished; }
    int getWeight() const { return m_weight; }
    int getCurWeight() const { return m_curWeight; }
    void setCurWeight(int weight) { m_curWeight = weight; }

    // Expires when the action is deleted: a callback that outlives it (the
    // end of a shield) checks it first.
    std::weak_ptr<const void> getLifeHandle() const { return m_life; }

protected:
    float m_duration = 0;
    float m_cooldown = 0;
    float m_elapsed = 0;
    float m_cooldownLeft = 0;
    bool m_finished = false;
    int m_weight = 1;
    int m_curWeight = 1;

private:
    BossAction m_type = BossAction::ActNone;
    int m_id = 0;
    RunStatus m_status = RunStatus::RunReady;
    std::string m_name;
    AIAction* m_parent = nullptr;
    BossAIHost* m_controlObj = nullptr;  // the boss owns its actions
    std::shared_ptr<const void> m_life;
};

// A pause between two choices; when it ends the boss chooses its next action
// and possibly a shield.
class WaitAIAction : public AIAction {
public:
    void init() override;
    bool aiRun(float dt) override;
    using AIAction::changeRun;
    // Runs for d seconds, or 0.1 plus a random second when d is (about) 0.
    void changeRun(float d);
};

// A move sideways, towards the cat more often than not.
class FreeMoveAIAction : public AIAction {
public:
    void init() override;
    bool aiRun(float dt) override;
    using AIAction::changeRun;
    // Picks the direction and runs for d seconds, or, when d is (about) 0,
    // (2.5 - 0.1 x level) x (1 + a random half).
    void changeRun(float d);
    // The chance in percent of a move to the right for a cat dx points to
    // the right of the boss's middle (50 within 100 points of it).
    static int rightChance(float dx);
};
