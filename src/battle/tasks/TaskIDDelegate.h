// How a task counts the events that reach it: one delegate kind per way of
// counting. Each keeps its own copy of the task's arguments (args, which it
// may count in) and of the level file's arguments (orgArgs, never changed).
#pragma once

#include <cstddef>
#include <vector>

class TaskIDDelegate {
public:
    TaskIDDelegate(std::vector<int> args, std::vector<int> orgArgs)
        : args(std::move(args)), orgArgs(std::move(orgArgs)) {}
    virtual ~TaskIDDelegate() = default;

    // Counts one event; returns whether the task is now met.
    virtual bool taskIdAction(const int* values, int count) = 0;
    // The progress shown to the player.
    virtual int getCurrent() const { return 0; }

protected:
    // The argument at that position, 0 where the level file gave none.
    static int at(const std::vector<int>& list, size_t i) { return i < list.size() ? list[i] : 0; }
    static int last(const std::vector<int>& list) { return list.empty() ? 0 : list.back(); }

    std::vector<int> args;
    std::vector<int> orgArgs;
};

// [percent]: the cat's health at the end of the battle, at least percent.
class TaskIDDelegateBlood : public TaskIDDelegate {
public:
    using TaskIDDelegate::TaskIDDelegate;
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return at(args, 0); }
};

// [count]: monster deaths of any cause.
class TaskIDDelegateMonsterNum : public TaskIDDelegate {
public:
    using TaskIDDelegate::TaskIDDelegate;
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return at(orgArgs, 0) - at(args, 0); }
};

// [weapon id]: every shot with that weapon and at least one.
class TaskIDDelegateSpecifyWeapon : public TaskIDDelegate {
public:
    using TaskIDDelegate::TaskIDDelegate;
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return weaponState == 1 ? 1 : 0; }

private:
    int weaponState = 0;  // 0 no shot yet, 1 only the required weapon so far, 2 another weapon fired
};

// [id, count]: kills of that monster, or by that weapon or area effect; the
// last argument of args counts them (it starts at 0).
class TaskIDDelegateHitMonster : public TaskIDDelegate {
public:
    using TaskIDDelegate::TaskIDDelegate;
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return last(args); }
};

// [seconds]: met while the reported seconds have not used the time up.
class TaskIDDelgateComlishTime : public TaskIDDelegate {
public:
    using TaskIDDelegate::TaskIDDelegate;
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return at(args, 0) > 0 ? at(args, 0) : 0; }
};

// [skill type, count]: that skill used count times or more.
class TaskIDDelegateUseSkill : public TaskIDDelegate {
public:
    TaskIDDelegateUseSkill(std::vector<int> args, std::vector<int> orgArgs);
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return at(args, 1); }

private:
    int target = 0;
};

// [skill type, count]: met once that skill has been used count times.
class TaskIDDelegateUseSkillLimit : public TaskIDDelegate {
public:
    TaskIDDelegateUseSkillLimit(std::vector<int> args, std::vector<int> orgArgs);
    bool taskIdAction(const int* values, int count) override;
    int getCurrent() const override { return limit - at(args, 1); }

private:
    int limit = 0;
};
