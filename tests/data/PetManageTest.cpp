// The pet registry: unlocking (paid), following, its one stored bit field,
// and the abilities of the unlocked pets in the player's efficiency.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/PetManage.h"
#include "engine/base/Log.h"

namespace {

// Checks PetManage against both its own answers and the text it stores, with prices and abilities
// taken from the pets themselves, so the tests hold when the tables change.
class PetManageTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        GameConfig::getInstance()->loadAllData();  // the shipped tables
        pets = PetManage::getInstance();
        // PetManage is a singleton, so it has to read its state again from the store of the
        // current test.
        pets->reload();
    }
    std::string stored() { return GameData::getInstance()->getStringForKey(SaveKeys::Pets); }
    PetManage* pets = nullptr;
};

TEST_F(PetManageTest, AFreshSaveUnlocksTheFirstPetOnly) {
    // The field keeps follow flags in the low bits and unlock flags from bit 3 up: 8 is pet 0
    // unlocked, 16 is pet 1 unlocked and 2 is pet 1 followed.
    EXPECT_EQ(stored(), "8");
    EXPECT_TRUE(pets->isUnlock(0));
    EXPECT_FALSE(pets->isUnlock(1));
    EXPECT_EQ(pets->getFollowPet(), nullptr);
    ASSERT_NE(pets->getPet(2), nullptr);
    // Valid ids run from 0 to 2; the ids just outside both ends give null.
    EXPECT_EQ(pets->getPet(3), nullptr);
    EXPECT_EQ(pets->getPet(-1), nullptr);
    EXPECT_EQ(pets->getUnlockedPetAbilitySum(), pets->getPet(0)->getAbility());
}

TEST_F(PetManageTest, FollowingOnePetLeavesTheOthersAndSurvivesARestart) {
    GameConfig* config = GameConfig::getInstance();
    config->changeAndSaveGoldNum(100000);
    const int gold = config->getCurrentGold();
    pets->setUnlock(1);
    EXPECT_EQ(config->getCurrentGold(), gold - static_cast<int>(pets->getPet(1)->getPrice()));
    pets->setFollow(0);
    pets->setFollow(1);
    // unlocked 0 and 1, following 1
    EXPECT_EQ(stored(), "26");
    EXPECT_EQ(pets->getFollowPet(), pets->getPet(1));

    // Dropping the store makes reload work from what was saved, not from values held in memory.
    GameData::destroyInstance();
    pets->reload();
    EXPECT_EQ(pets->getState(), 26);
    EXPECT_EQ(pets->getFollowPet(), pets->getPet(1));
    EXPECT_EQ(pets->getUnlockedPetAbilitySum(), pets->getPet(0)->getAbility() + pets->getPet(1)->getAbility());

    pets->setUnFollow();
    EXPECT_EQ(pets->getFollowPet(), nullptr);
    // 26 loses only the 2 of the followed pet; 8 + 16 for the two unlocked pets remains.
    EXPECT_EQ(stored(), "24");
}

TEST_F(PetManageTest, APetIsPaidForOnceAndARefusedPaymentUnlocksNothing) {
    GameConfig* config = GameConfig::getInstance();
    const int price = static_cast<int>(pets->getPet(1)->getPrice());
    ASSERT_GT(price, 0);
    // The argument is a change, not a new total, so the current gold is subtracted to leave the
    // purse exactly one coin short.
    config->changeAndSaveGoldNum(price - 1 - config->getCurrentGold());
    engine::LogCapture log;
    pets->setUnlock(1);
    EXPECT_FALSE(pets->isUnlock(1)) << "the purse refused the price";
    EXPECT_EQ(config->getCurrentGold(), price - 1);
    EXPECT_TRUE(log.contains("could not be paid"));
    EXPECT_EQ(stored(), "8");

    // From price - 1 this brings the purse to twice the price. After the first payment there is
    // still enough for a second, so a repeated charge would show in the balance.
    config->changeAndSaveGoldNum(1 + price);
    pets->setUnlock(1);
    EXPECT_TRUE(pets->isUnlock(1));
    EXPECT_EQ(config->getCurrentGold(), price);
    pets->setUnlock(1);
    EXPECT_EQ(config->getCurrentGold(), price) << "unlocking an owned pet again costs nothing";
    EXPECT_EQ(stored(), "24");
}

TEST_F(PetManageTest, BadIndexesAndAStrayStoredValueAreRefused) {
    engine::LogCapture log;
    pets->setUnlock(3);
    pets->setFollow(7);
    EXPECT_TRUE(log.contains("PetManage::setUnlock(int id) err"));
    EXPECT_TRUE(log.contains("PetManage::setUse(int id) err"));
    EXPECT_EQ(stored(), "8");

    // bits beyond the three pets mean nothing
    GameData::getInstance()->setStringForKey(SaveKeys::Pets, "1032");
    // 1032 is 1024 + 8. The 1024 bit belongs to no pet and is masked away, leaving the 8 of pet 0.
    pets->reload();
    EXPECT_EQ(pets->getState(), 8);
}

}  // namespace
