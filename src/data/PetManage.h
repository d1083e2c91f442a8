// The player's pets: the three pets of "xml/pet.xml", which of them are
// unlocked and which one follows the cat into battle, kept as one bit field
// in the save store (bit k: pet k follows; bit k + 3: pet k is unlocked).
// It is also the pet side of the player's efficiency (the abilities of the
// unlocked pets).
#pragma once

#include <memory>
#include <vector>

#include "data/PetAbilityProvider.h"
#include "data/Pet.h"

class PetManage : public PetAbilityProvider {
public:
    static constexpr int kPets = 3;

    static PetManage* getInstance();

    // Reads the bit field and the pet table; a fresh save unlocks pet 0.
    void loadData();
    // Writes the bit field to the save store.
    void save();
    bool getBit(int n) const;
    // Sets or clears bit n and saves.
    void setBit(int n, bool on);
    bool isUnlock(int index) const;
    bool isFollow(int index) const;
    // Pays the pet's price and unlocks it; an unlocked pet and a price that
    // cannot be paid change nothing; indexes of 3 or more are refused
    // with a log line.
    void setUnlock(int index);
    // Makes pet index the only one that follows.
    void setFollow(int index);
    // No pet follows.
    void setUnFollow();
    // The pet that follows, or null.
    Pet* getFollowPet() const;
    Pet* getPet(int index) const;
    // Appends the unlocked pets in table order.
    void getAllUnlockPet(std::vector<Pet*>& out) const;
    int getState() const { return m_state; }

    int getUnlockedPetAbilitySum() const override;

    // A fresh registry read again from the save and the tables (tests, a
    // reset of the progress).
    void reload();

private:
    PetManage();
    int m_state = 0;
    std::vector<std::unique_ptr<Pet>> m_pets;
};
