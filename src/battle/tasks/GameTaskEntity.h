// One task of the level during a battle: it filters the events of its id,
// counts them through its delegate and keeps whether it is met.
//
// Kinds: NumberMore (met by reaching a number), NumberLimit (met while a
// number is not used up), Fail (loses the battle at its limit: the time
// limit and the hostages), Ignore (no reload: nothing to count).
#pragma once

#include <memory>
#include <vector>

#include "battle/tasks/TaskIDDelegate.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"

class GameTaskEntity : public engine::Ref {
public:
    ~GameTaskEntity() override = default;

    // An event of this task's id.
    virtual void punish(const int* values, int count) = 0;
    virtual bool init(const GameTaskInfo& info);
    // The progress shown to the player.
    virtual int getCurrent() const = 0;

    virtual int getTaskID() const { return m_taskID; }
    virtual void setTaskID(int id) { m_taskID = id; }
    virtual const std::vector<int>& getTaskArg() const { return m_taskArg; }
    virtual void setTaskArg(const std::vector<int>& args) { m_taskArg = args; }
    virtual bool getIsCompleted() const { return m_isCompleted; }
    virtual void setIsCompleted(bool completed) { m_isCompleted = completed; }
    virtual const std::vector<int>& getOrgTaskArg() const { return m_orgTaskArg; }
    virtual void setOrgTaskArg(const std::vector<int>& args) { m_orgTaskArg = args; }

    // The arguments of the level file, to match award records.
    const std::vector<int>& getOrigArgs() const { return m_origArgs; }
    const std::vector<ItemChance>& getAwards() const { return m_awards; }
    void setAwards(std::vector<ItemChance> awards) { m_awards = std::move(awards); }
    TaskIDDelegate* getDelegate() const { return m_delegate.get(); }

protected:
    // Whether the first count values equal the task's arguments there.
    bool argumentsMatch(const int* values, int count) const;

    int m_taskID = 0;
    std::vector<int> m_taskArg;
    std::vector<int> m_orgTaskArg;
    std::vector<int> m_origArgs;
    std::unique_ptr<TaskIDDelegate> m_delegate;
    bool m_isCompleted = false;
    std::vector<ItemChance> m_awards;
};

class GameTaskEntity_NumberMore : public GameTaskEntity {
public:
    void punish(const int* values, int count) override;
    int getCurrent() const override;
};

class GameTaskEntity_NumberLimit : public GameTaskEntity {
public:
    void punish(const int* values, int count) override;
    int getCurrent() const override;
};

class GameTaskEntity_Fail : public GameTaskEntity {
public:
    bool init(const GameTaskInfo& info) override;
    void punish(const int* values, int count) override;
    int getCurrent() const override { return 0; }
};

class GameTaskEntity_Ignore : public GameTaskEntity {
public:
    void punish(const int*, int) override {}
    int getCurrent() const override { return getTaskID() == 11 ? -1 : 0; }
};
