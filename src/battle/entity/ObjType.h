// The kind of a battle object. The battle routes objects into its lists by
// it; a bullet's camp is its shooter's kind.
#pragma once

enum class ObjType : int {
    None = 0,
    Role = 1,
    Monster = 2,
    Boss = 3,
    Bullet = 4,
    Bonus = 5,
    AOE = 6,
    Shield = 7,
    Collision = 8,
    Bubble = 9,
    Pet = 10,
};
