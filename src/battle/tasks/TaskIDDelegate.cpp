/*
 * Implements the counting rules, each of which takes one event, updates its state in args or a
 * member, and returns whether the task is met at that moment. Some count down to zero and others
 * up to a wanted number, so the sign of a change depends on the class.
 */
#include "battle/tasks/TaskIDDelegate.h"

bool TaskIDDelegateBlood::taskIdAction(const int* values, int count) {
    if (count == 1 && values) {
        if (args.empty()) args.push_back(0);
        args[0] = values[0];
    }
    return at(args, 0) >= at(orgArgs, 0);
}

bool TaskIDDelegateMonsterNum::taskIdAction(const int*, int) {
    if (args.empty()) args.push_back(0);
    args[0] -= 1;
    return args[0] <= 0;
}

bool TaskIDDelegateSpecifyWeapon::taskIdAction(const int* values, int count) {
    // State 2 is final: after one shot with another weapon, later shots with the required one
    // cannot bring the task back.
    if (weaponState == 2) return false;
    if (count != 1 || !values) return weaponState == 1;
    weaponState = values[0] == at(args, 0) ? 1 : 2;
    return weaponState == 1;
}

bool TaskIDDelegateHitMonster::taskIdAction(const int* values, int count) {
    if (count > 0 && values && args.size() > 1 && values[0] == args[0]) args.back() += 1;
    // the count asked for is the level file's last argument (at least one)
    const int wanted = orgArgs.size() > 1 ? orgArgs.back() : 1;
    return last(args) >= (wanted > 0 ? wanted : 1);
}

bool TaskIDDelgateComlishTime::taskIdAction(const int*, int) {
    if (args.empty()) args.push_back(0);
    args[0] -= 1;
    // Starting from 60, the 60th event leaves 0 and is still met; the 61st leaves -1 and is not.
    return args[0] >= 0;
}

TaskIDDelegateUseSkill::TaskIDDelegateUseSkill(std::vector<int> a, std::vector<int> o)
    : TaskIDDelegate(std::move(a), std::move(o)) {
    if (args.size() >= 2) {
        // Arguments [3, 5] become target 5 and args [3, 0], so the last slot can count up from
        // zero.
        target = args.back();
        args.back() = 0;
    } else {
        // a skill type alone: one use is enough
        target = 1;
        args.resize(2, 0);
    }
}

bool TaskIDDelegateUseSkill::taskIdAction(const int* values, int count) {
    if (count > 0 && values && values[0] == at(args, 0)) args[1] += 1;
    return args[1] >= target;
}

TaskIDDelegateUseSkillLimit::TaskIDDelegateUseSkillLimit(std::vector<int> a, std::vector<int> o)
    : TaskIDDelegate(std::move(a), std::move(o)) {
    if (args.size() < 2) args.resize(2, 1);  // a skill type alone: one use
    limit = args.back();
}

bool TaskIDDelegateUseSkillLimit::taskIdAction(const int* values, int count) {
    if (count > 0 && values && values[0] == at(args, 0)) args[1] -= 1;
    return args[1] <= 0;
}
