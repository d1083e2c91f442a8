// The combo counter of the battle (the floating texts come with the battle
// effects). A player bullet that misses clears it.
#pragma once

class Toast {
public:
    static inline int comboCount = 0;
    static inline int showComboLimit = 3;

    // Counts from zero again.
    static void clearCombo() { comboCount = 0; }
};
