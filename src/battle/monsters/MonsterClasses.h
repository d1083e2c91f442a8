// The monster classes the game makes, by the class names the monster pool
// asks for.
#pragma once

// Registers every monster class with the monster pool, replacing what was
// registered under those names.
void registerMonsterClasses();
// Registers only the names nobody has registered yet (the pool calls this
// when it is first asked for a class it does not know).
void registerMissingMonsterClasses();
