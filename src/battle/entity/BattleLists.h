// What battle objects need of the running battle's lists. The battle layer
// implements it; objects find it through GameGlobal's gaming scene.
#pragma once

class Entity;

class BattleLists {
public:
    virtual ~BattleLists() = default;

    // Queues a destroyed entity for the removal step of this frame; the list
    // keeps a reference until that step.
    virtual void addToRemovalList(Entity* entity) = 0;

    // The running battle's lists, or null when no battle runs (or the gaming
    // scene keeps no lists).
    static BattleLists* current();
};
