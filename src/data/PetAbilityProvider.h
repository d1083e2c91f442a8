// What the progress needs to know about the player's pets before the pet
// registry exists: the sum of the unlocked pets' abilities (ranking score).
// The pet registry installs its own provider; the default counts nothing.
#pragma once

class PetAbilityProvider {
public:
    virtual ~PetAbilityProvider() = default;
    virtual int getUnlockedPetAbilitySum() const { return 0; }
};
