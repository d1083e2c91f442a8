// Where monsters reach parts of the game that are built apart from the
// battle: the achievement count of killed monsters and the tutorial layer a
// guided monster waits for. Those parts set the hooks when they start; an
// unset hook is skipped (a guided monster then goes straight on).
#pragma once

#include <functional>

namespace engine {
class Node;
}

struct MonsterHooks {
    // Adds killed monsters to the achievements.
    static inline std::function<void(int count)> addMonsterCount;
    // Makes the tutorial layer of the step "GameFight"; onEnd runs when the
    // player has finished the step. Null when there is no such step.
    static inline std::function<engine::Node*(std::function<void()> onEnd)> createFightGuide;
};
