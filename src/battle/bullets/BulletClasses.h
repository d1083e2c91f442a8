// Registers every bullet class with the bullet pool under the name the pool
// asks for. Safe to call more than once; the weapon actions call it before
// their first shot.
#pragma once

void registerBulletClasses();
