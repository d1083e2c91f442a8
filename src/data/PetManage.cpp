/*
 * Keeps which pets are unlocked and which one follows as six bits in m_state, next to the rows
 * read from the pet table. Loading fills both, then grants pet 0 if no bit is set. Later changes
 * pass through setBit, which saves the number at once, and unlocking first charges the player
 * through GameConfig. The tests of Pet are here too, because they need this registry or the
 * player's balance and level.
 */
#include "data/PetManage.h"

#include <cstdio>
#include <cstdlib>

#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kPetFile = "xml/pet.xml";
}  // namespace

// Finds the slot by address, since a pet does not know its index; a copy of a pet counts as
// locked.
bool Pet::isUnlock() const {
    PetManage* pets = PetManage::getInstance();
    for (int i = 0; i < PetManage::kPets; ++i)
        if (pets->getPet(i) == this) return pets->isUnlock(i);
    return false;
}

// A price equal to the balance passes. A pet is affordable only when this and isGoldEnough both
// hold, as each says yes to the other's currency.
bool Pet::isFishEnough() const {
    return !(getPriceType() == GameItems::Fish && getPrice() > GameConfig::getInstance()->getCurrentFish());
}

bool Pet::isGoldEnough() const {
    return !(getPriceType() == GameItems::Gold && getPrice() > GameConfig::getInstance()->getCurrentGold());
}

bool Pet::isLevelEnough() const { return GameConfig::getInstance()->getCurrentLevel() >= getNeedLv(); }

PetManage* PetManage::getInstance() {
    static PetManage* instance = new PetManage();
    return instance;
}

// Runs while getInstance initialises its static, so nothing loadData calls may come back to
// getInstance.
PetManage::PetManage() { loadData(); }

// Destroys the Pet objects, so pointers taken from getPet earlier must not be used afterwards.
void PetManage::reload() {
    m_pets.clear();
    m_state = 0;
    loadData();
}

void PetManage::loadData() {
    // As an example, 25 (16 + 8 + 1) means pets 0 and 1 unlocked and pet 0 following.
    m_state = std::atoi(GameData::getInstance()->getStringForKey(SaveKeys::Pets).c_str());
    // only the six bits of three pets mean anything
    m_state &= 0x3f;
    m_pets.clear();
    // Slots without a table row stay null, so getPet can return null for a valid index.
    m_pets.resize(kPets);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    int index = 0;
    // A pet's slot, and with it its save bits, follows the row order and not the sid; moving rows
    // would hand the player other pets.
    for (tinyxml2::XMLElement* e = xmltable::firstRecord(xmltable::load(kPetFile, doc), "sample");
         e && index < kPets; e = e->NextSiblingElement(), ++index) {
        auto pet = std::make_unique<Pet>();
        pet->setSid(xmltable::attrInt(e, "sid"));
        pet->setPriceType(xmltable::attrInt(e, "priceType"));
        pet->setPrice(static_cast<float>(xmltable::attrInt(e, "price")));
        pet->setNeedLv(xmltable::attrInt(e, "needLv"));
        pet->setStar(xmltable::attrInt(e, "star"));
        pet->setName(xmltable::attrStr(e, "name"));
        pet->setDesc(xmltable::attrStr(e, "desc"));
        pet->setStyle(xmltable::attrStr(e, "style"));
        pet->setStyleIcon(xmltable::attrStr(e, "styleIcon"));
        pet->setAtkDistance(xmltable::attrFloat(e, "atkDistance"));
        pet->setAtkType(static_cast<Pet::ATK_TYPE>(xmltable::attrInt(e, "atkType")));
        pet->setSpeed(xmltable::attrFloat(e, "speed"));
        pet->setAtk(xmltable::attrInt(e, "atk"));
        pet->setAbility(xmltable::attrInt(e, "ability"));
        m_pets[static_cast<size_t>(index)] = std::move(pet);
    }
    if (index < kPets) engine::log("PetManage: %s holds %d of the %d pets", kPetFile, index, kPets);
    // Has to come after the rows are read, as setUnlock does nothing for a null pet. Pet 0's price
    // is charged like any other.
    if (m_state == 0) setUnlock(0);
}

void PetManage::save() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_state);
    GameData::getInstance()->setStringForKey(SaveKeys::Pets, text);
    GameData::getInstance()->flush();
}

bool PetManage::getBit(int n) const { return n >= 0 && n < 32 && (m_state >> n) & 1; }

void PetManage::setBit(int n, bool on) {
    if (n < 0 || n >= 6) return;
    if (on)
        m_state |= 1 << n;
    else
        m_state &= ~(1 << n);
    save();
}

// The offset 3 equals kPets; it, the mask 0x3f and the limit 6 in setBit have to change together
// with kPets.
bool PetManage::isUnlock(int index) const { return index >= 0 && index < kPets && getBit(index + 3); }
bool PetManage::isFollow(int index) const { return index >= 0 && index < kPets && getBit(index); }

void PetManage::setUnlock(int index) {
    if (index < 0 || index >= kPets) {
        engine::log("PetManage::setUnlock(int id) err");
        return;
    }
    Pet* pet = getPet(index);
    if (!pet) return;
    // an owned pet is never paid for twice
    if (isUnlock(index)) return;
    GameConfig* config = GameConfig::getInstance();
    const int price = static_cast<int>(pet->getPrice());
    bool paid = true;
    // A price of 0 or in another currency leaves paid true, so such a pet is unlocked without
    // charge.
    if (price != 0 && pet->getPriceType() == GameItems::Fish) paid = config->changeAndSaveFishNum(-price);
    if (price != 0 && pet->getPriceType() == GameItems::Gold) paid = config->changeAndSaveGoldNum(-price);
    if (!paid) {
        // a refused payment unlocks nothing
        engine::log("PetManage: pet %d costs %d and could not be paid", index, price);
        return;
    }
    setBit(index + 3, true);
}

void PetManage::setFollow(int index) {
    if (index < 0 || index >= kPets) {
        engine::log("PetManage::setUse(int id) err");
        return;
    }
    // Unlock bits are neither read nor changed: from state 25, index 1 gives 26.
    for (int k = 0; k < kPets; ++k) setBit(k, k == index);
}

void PetManage::setUnFollow() {
    // every follow bit: a pet whose sid is not its index must not stay
    // following for ever
    for (int k = 0; k < kPets; ++k)
        if (isFollow(k)) setBit(k, false);
}

Pet* PetManage::getFollowPet() const {
    for (int k = 0; k < kPets; ++k)
        if (isFollow(k)) return getPet(k);
    return nullptr;
}

Pet* PetManage::getPet(int index) const {
    if (index < 0 || index >= static_cast<int>(m_pets.size())) return nullptr;
    return m_pets[static_cast<size_t>(index)].get();
}

void PetManage::getAllUnlockPet(std::vector<Pet*>& out) const {
    for (int k = 0; k < kPets; ++k)
        if (isUnlock(k) && getPet(k)) out.push_back(getPet(k));
}

int PetManage::getUnlockedPetAbilitySum() const {
    std::vector<Pet*> pets;
    getAllUnlockPet(pets);
    int sum = 0;
    for (Pet* pet : pets) sum += pet->getAbility();
    return sum;
}
