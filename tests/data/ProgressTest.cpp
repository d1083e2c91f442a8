/*
 * Drives GameConfig through a player's progress, from a fresh install over purchases, levels and
 * restarts to damaged or absent saves. Most tests compare two views of the same progress: what
 * GameConfig reports and the raw text GameData holds under the save keys. Amounts such as gold,
 * mint and level are stored encoded, as 100 plus twice the value, while lists are stored as
 * separated text. The config, store and catalogue are singletons, so the order matters: tables
 * first, then loadAllData, and a simulated restart has to drop all three before loading again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DataTestSupport.h"
#include "data/GameItemNotification.h"
#include "data/GameTemData.h"
#include "engine/base/Log.h"

namespace {

class ProgressTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The fixtures have to be chosen before loadAllData, because expected numbers below, such
        // as the experience steps 10, 20 and 30, come from their tables.
        useFixtures();
        config = GameConfig::getInstance();
        // the first launch's own tutorial step, not the tests' preset
        config->setGuidePreset(0);
        config->loadAllData();
    }
    void TearDown() override {
        config->clearGuidePreset();
        DataTest::TearDown();
    }
    // A new launch of the game on the same save.
    void relaunch() {
        // Whatever was never written to the save is lost here, which is what makes the checks
        // after a relaunch meaningful.
        GameData::destroyInstance();
        config->resetForTesting();
        // The catalogue is read before loadAllData, since saved weapon levels and skin fragments
        // only count for sids it knows and are limited by its maximums.
        XMLData::getInstance()->init();
        config->loadAllData();
    }
    std::string stored(const char* key) { return GameData::getInstance()->getStringForKey(key); }
    GameConfig* config = nullptr;
};

TEST_F(ProgressTest, FreshInstall) {
    EXPECT_EQ(0, config->getCurrentGold());
    EXPECT_EQ(0, config->getCurrentFish());
    EXPECT_EQ(5, config->getCurrentMint());
    EXPECT_EQ(0, config->getCurrentLevel());
    EXPECT_EQ(0, config->getCurrentExp());
    EXPECT_EQ(1, decodeAmount(config->getSaveMaxStageStar()));
    EXPECT_EQ(1, decodeAmount(config->getSaveMaxStage()));
    EXPECT_EQ(1, decodeAmount(config->getSaveGuideIndex()));
    EXPECT_TRUE(config->checkWeaponIsHave(1));
    EXPECT_EQ(1, config->getWeaponDataBySid(1)->getCurLv());  // the catalogue's curLv is not a grant
    EXPECT_FALSE(config->checkWeaponIsHave(2));
    EXPECT_TRUE(config->getWearWeaponVec().empty());
    for (int item : {9, 10, 11}) EXPECT_EQ(3, config->getGameItem(item));
    EXPECT_EQ("first", stored(SaveKeys::FirstLaunch));
    // 5 mints are stored as 100 + 2 * 5 = 110.
    EXPECT_EQ("110", stored(SaveKeys::Mint));
    EXPECT_EQ("1,1;", stored(SaveKeys::WeaponLevels));
    // The list uses the skill numbers 1 to 3, not the item numbers 9 to 11 by which getGameItem
    // finds the same counts.
    EXPECT_EQ("1,3|2,3|3,3|", stored(SaveKeys::SkillCounts));
    EXPECT_EQ("0", stored(SaveKeys::ReGinerBegin));
    EXPECT_FALSE(config->isGameOnLine());
    EXPECT_TRUE(std::ifstream(writableDir() + "GameData.db").good());
}

TEST_F(ProgressTest, CurrenciesAreEncodedAndNeverNegative) {
    // The purse is at 0, so the change is refused as a whole and the stored 100, which is an
    // encoded 0, stays.
    EXPECT_FALSE(config->changeAndSaveGoldNum(-1));
    EXPECT_EQ("100", stored(SaveKeys::Gold));
    EXPECT_TRUE(config->changeAndSaveGoldNum(7));
    EXPECT_EQ("114", stored(SaveKeys::Gold));
    EXPECT_TRUE(config->changeAndSaveFishNum(3));
    // Spending exactly what is there is allowed: the 5 starting mints go to 0, and only the next
    // one is refused.
    EXPECT_TRUE(config->changeAndSaveMintNum(-5));
    EXPECT_FALSE(config->changeAndSaveMintNum(-1));
    EXPECT_EQ(0, config->getCurrentMint());
    EXPECT_TRUE(config->changeAndSaveGoldNum(2147483647));  // saturates instead of wrapping
    // Only the sign is checked, as a wrapped sum would be negative; the exact ceiling is left
    // open.
    EXPECT_GT(config->getCurrentGold(), 0);
}

TEST_F(ProgressTest, ValuesSurviveARestart) {
    config->changeAndSaveGoldNum(250);
    config->changeAndSaveFishNum(40);
    // Level 0 needs 10, so 15 gives level 1 with 5 left over, the pair expected after the
    // relaunch.
    config->addExp(15);
    config->addWeaponBySid(2);
    config->wearWeapon(2);
    config->wearWeapon(1);
    // Weapons and skills are written out with their own save calls before the relaunch.
    config->saveWeaponData();
    config->addCatSkinFragment(2);
    config->changeSkillNum(SkillInfo::SkillFreeze, 4);
    config->storeSkillNum();
    config->setLevelStar(TollgatePosition(1, 1), 3);
    config->setLevelStar(TollgatePosition(1, 2), 2);
    config->saveReGinerTime(1000, 1720);
    config->setGameOnLine(true);

    relaunch();
    EXPECT_EQ(250, config->getCurrentGold());
    EXPECT_EQ(40, config->getCurrentFish());
    EXPECT_EQ(1, config->getCurrentLevel());
    EXPECT_EQ(5, config->getCurrentExp());
    EXPECT_TRUE(config->checkWeaponIsHave(2));
    // The list keeps the order in which the weapons were put on, not the order of their sids.
    EXPECT_EQ((std::vector<int>{2, 1}), config->getWearWeaponVec());
    EXPECT_EQ(1, config->getCatSkinBySid(2)->getCurFragmentNum());
    // The 3 of a fresh install plus the 4 added above.
    EXPECT_EQ(7, config->getGameItem(11));
    EXPECT_EQ(3, config->getLevelStar(TollgatePosition(1, 1)));
    EXPECT_EQ(2, config->getLevelStar(TollgatePosition(1, 2)));
    // A level without an entry reads as 0 stars.
    EXPECT_EQ(0, config->getLevelStar(TollgatePosition(2, 1)));
    EXPECT_EQ("1,1_3|1,2_2|", stored(SaveKeys::LevelStars));
    EXPECT_EQ(1000, config->getReGinerBeginTime());
    EXPECT_EQ(1720, config->getReGinerEndTime());
    EXPECT_TRUE(config->isGameOnLine());
    config->setGameOnLine(false);
    EXPECT_TRUE(config->isGameOnLine());  // once online, always online
}

TEST_F(ProgressTest, ExperienceAndLevels) {
    // table "10\n20\n30\n": levels 1..3 need 10, 20, 30; level 4 needs 0
    EXPECT_EQ(2, config->canLevelUp(35, 0, 0));
    // 35 pays 10 and then 20, giving level 2 with 5 left; addExp returns true only when a level
    // was gained.
    EXPECT_TRUE(config->addExp(35));
    EXPECT_EQ(2, config->getCurrentLevel());
    EXPECT_EQ(5, config->getCurrentExp());
    // 5 + 20 = 25 stays short of the 30 that level 3 needs.
    EXPECT_FALSE(config->addExp(20));
    EXPECT_EQ(25, config->getCurrentExp());
    EXPECT_TRUE(config->addExp(5));  // to 3, and to the free level 4 of the final newline
    EXPECT_EQ(4, config->getCurrentLevel());
    EXPECT_FALSE(config->addExp(1000));  // the last level keeps the experience
    EXPECT_EQ(4, config->getCurrentLevel());
    EXPECT_EQ(1000, config->getCurrentExp());
    EXPECT_EQ("108", stored(SaveKeys::RoleLevel));
}

// The writable folder serves as asset root because it holds no experience table. With no rows
// there is no cost to subtract, so a level loop needs its own end; the experience is still
// collected.
TEST_F(ProgressTest, AnEmptyExperienceTableNeverLevelsUp) {
    engine::FileUtils::getInstance()->setAssetRoot(writableDir());
    config->loadExp();
    EXPECT_EQ(0, config->canLevelUp(100, 0, 0));  // must not loop forever
    EXPECT_FALSE(config->addExp(100));
    EXPECT_EQ(100, config->getCurrentExp());
}

TEST_F(ProgressTest, Weapons) {
    EXPECT_FALSE(config->wearWeapon(2));  // not owned
    ASSERT_TRUE(config->addWeaponBySid(2));
    EXPECT_FALSE(config->addWeaponBySid(2));
    // Sid 77 is not in the catalogue, so there is nothing to own.
    EXPECT_FALSE(config->addWeaponBySid(77));
    EXPECT_TRUE(config->wearWeapon(1));
    EXPECT_TRUE(config->wearWeapon(2));
    EXPECT_TRUE(config->checkWeaponIsWear(2));
    // The result says that the request was carried out, not that the weapon is now worn; use
    // checkWeaponIsWear for that.
    EXPECT_TRUE(config->wearWeapon(2));  // toggles off
    EXPECT_FALSE(config->checkWeaponIsWear(2));
    config->loadWearWeaponVec("1,,2");  // stored lists are taken as they are
    // Loading replaces the worn list, which held only weapon 1, and the empty piece between the
    // commas adds no entry.
    EXPECT_EQ((std::vector<int>{1, 2}), config->getWearWeaponVec());

    std::vector<WeaponData*> owned;
    config->getAllUnlockWeapon(owned);
    ASSERT_EQ(2u, owned.size());
    EXPECT_EQ(1, owned[0]->getSid());
}

TEST_F(ProgressTest, AFourthWornWeaponDropsTheOldest) {
    XMLData::getInstance()->loadWeaponsFromText(
        "<w><sample sid='1' maxLv='3'/><sample sid='2' maxLv='3'/><sample sid='3' maxLv='3'/>"
        "<sample sid='4' maxLv='3'/></w>");
    // Rebuilds the config's weapons from the new catalogue with none owned. That is why weapon 1,
    // which a fresh install already has, can be added again in the loop below.
    config->addAllWeapon();
    for (int sid = 1; sid <= 4; ++sid) ASSERT_TRUE(config->addWeaponBySid(sid));
    for (int sid = 1; sid <= 4; ++sid) ASSERT_TRUE(config->wearWeapon(sid));
    // Three weapons fit. Putting on 4 pushes out 1, the first one worn, and the others keep their
    // order.
    EXPECT_EQ((std::vector<int>{2, 3, 4}), config->getWearWeaponVec());
    config->saveWeaponData();
    EXPECT_EQ("2,3,4", stored(SaveKeys::WornWeapons));
    EXPECT_EQ("1,1;2,1;3,1;4,1", stored(SaveKeys::WeaponLevels));  // as many as the catalogue: no final ";"
}

TEST_F(ProgressTest, StoredWeaponLevelsAreCappedAndMalformedPiecesSkipped) {
    config->addAllWeapon();
    // Piece by piece: weapon 1 gets level 3; weapon 2 asks for 9 and is capped; the empty piece,
    // the unknown 77, "x" and "2" without a level are skipped. The final "1," has no level either
    // and must not disturb the 3 already read.
    config->loadWeaponMap("1,3;2,9;;77,1;x;2;1,");
    EXPECT_EQ(3, config->getWeaponDataBySid(1)->getCurLv());
    EXPECT_EQ(5, config->getWeaponDataBySid(2)->getCurLv());  // maxLv 5
    config->saveWeaponData();
    EXPECT_EQ("1,3;2,5;", stored(SaveKeys::WeaponLevels));
}

TEST_F(ProgressTest, ItemsAndNotifications) {
    struct Listener : GameItemDelegate {
        // Both listeners write into one shared vector, so it records the order between them and
        // not just how often each was called.
        std::vector<std::string>* order;
        std::string name;
        void itemChanged(const GameItem&) override { order->push_back(name); }
    };
    std::vector<std::string> order;
    Listener b, a;
    b.order = a.order = &order;
    b.name = "b";
    a.name = "a";
    GameItemNotification* notes = GameItemNotification::getInstance();
    notes->addItemDelegate("b", &b);
    notes->addItemDelegate("a", &a);
    notes->addItemDelegate("a", &b);  // already there: the first stays
    // An empty key is refused; had it registered, b would appear twice for each change in the list
    // below.
    notes->addItemDelegate("", &b);

    config->addGameItem(GameItems::Gold, 30);
    config->addGameItem(GameItems::Shield, 2);
    config->addGameItem(GameItems::SkinPiece3, 9);
    // For a weapon the second argument is its sid, not a count as it is for gold.
    config->addGameItem(GameItems::Weapon, 2);
    config->addGameItem(2, 100);  // grants nothing
    config->addGameItem(GameItems::Mint, -50);  // refused silently
    EXPECT_EQ(30, config->getGameItem(GameItems::Gold));
    EXPECT_EQ(5, config->getGameItem(GameItems::Shield));
    EXPECT_EQ(5, config->getCatSkinBySid(3)->getCurFragmentNum());  // capped at the needed number
    EXPECT_TRUE(config->checkCatSkinIsHave(3));
    EXPECT_TRUE(config->checkWeaponIsHave(2));
    EXPECT_EQ("1,1;2,1;", stored(SaveKeys::WeaponLevels));  // a granted weapon is saved
    EXPECT_EQ(5, config->getCurrentMint());
    EXPECT_EQ(0, config->getGameItem(GameItems::Exp));
    // Six calls give six rounds, including the two that changed nothing. Within a round the
    // listeners go by key, so "a" comes before "b" although "b" was added first.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b"}), order);
    // The notifier is a singleton holding pointers to these local listeners, so they must be
    // removed before the test returns. An ASSERT above this point could return early and leave the
    // pointers dangling.
    notes->removeItemDelegate("a");
    notes->removeItemDelegate("b");
}

TEST_F(ProgressTest, FragmentSnapshot) {
    // Takes the current fragment counts as the baseline; getDiffFragment then reports only what
    // was added after this call.
    GameTemData::getInstance()->resetCatFragment();
    config->addCatSkinFragment(2);
    config->addCatSkinFragment(2);
    EXPECT_EQ(2, GameTemData::getInstance()->getDiffFragment(2));
    EXPECT_EQ(0, GameTemData::getInstance()->getDiffFragment(3));
    EXPECT_EQ(0, GameTemData::getInstance()->getDiffFragment(1));
    // Skins without fragments are listed too, with 0, and there is no separator after the last
    // one.
    EXPECT_EQ("1,0;2,2;3,0", stored(SaveKeys::CatSkinFragments));
}

TEST_F(ProgressTest, StoredListsWithDamagedPieces) {
    // This pointer is good only until relaunch, which destroys the store; later reads must fetch
    // the instance again.
    GameData* store = GameData::getInstance();
    store->setStringForKey(SaveKeys::SkillCounts, "1,9|2|x,4|3,-2|7,5|");
    // Two pieces are well formed: 1,1 with 3 stars and 2,5 with 1. The rest lack a number, have
    // one too many, or have a second underscore.
    store->setStringForKey(SaveKeys::LevelStars, "1,1_3|bad|2_1|1,2,3_1|3,4_2_1|2,5_1|");
    // Only "2,2" counts: there is no skin 9, and the last piece has no number of fragments.
    store->setStringForKey(SaveKeys::CatSkinFragments, "2,2;9,1;3");
    store->setStringForKey(SaveKeys::Gold, "garbage");
    // The capture starts before relaunch because the complaint about the gold value is logged
    // while loading.
    engine::LogCapture log;
    relaunch();
    EXPECT_EQ(9, config->getGameItem(GameItems::Bomb));
    EXPECT_EQ(0, config->getGameItem(GameItems::Freeze));  // no valid piece for it
    // The stored count of -2 must not come through as a negative number of items.
    EXPECT_EQ(0, config->getGameItem(GameItems::Shield));
    EXPECT_EQ(3, config->getLevelStar(TollgatePosition(1, 1)));
    EXPECT_EQ(1, config->getLevelStar(TollgatePosition(2, 5)));
    // The count shows that damaged pieces are left out altogether, not kept under some default
    // position.
    EXPECT_EQ(2u, config->getLevelStarMap().size());
    EXPECT_EQ(2, config->getCatSkinBySid(2)->getCurFragmentNum());
    // Text that is no number would read as 0, and decoding that gives (0 - 100) / 2 = -50, so the
    // value is checked before it is used.
    EXPECT_EQ(0, config->getCurrentGold());  // not -50
    EXPECT_TRUE(log.contains(SaveKeys::Gold));
}

TEST_F(ProgressTest, WithoutAStoreEverythingIsDefaultAndWritesAreDropped) {
    GameData::destroyInstance();
    // The folder does not exist, so no save file can be opened or created there. The old store is
    // destroyed first so that the new path is the one used next.
    GameData::setXMLFilePath(writableDir() + "no/such/dir/GameData.udat");
    config->resetForTesting();
    XMLData::getInstance()->init();
    config->loadAllData();
    EXPECT_EQ(5, config->getCurrentMint());
    // True means the purse accepted the change; it does not promise that the change was saved.
    EXPECT_TRUE(config->changeAndSaveGoldNum(10));
    EXPECT_EQ(10, config->getCurrentGold());
    EXPECT_FALSE(config->isGameOnLine());
}

TEST_F(ProgressTest, Efficiency) {
    config->loadExp();
    // frontier 1-1, level 0, experience 0, weapon 1 (ability 50)
    EXPECT_EQ(400 + 50, config->getCurrentEfficiency());
    config->addExp(5);  // half of level 1
    // The frontier setters take encoded amounts, so plain numbers have to go through encodeAmount
    // first.
    config->setSaveMaxStageStar(encodeAmount(3));
    config->setSaveMaxStage(encodeAmount(2));
    EXPECT_EQ(20000 + 800 + 60 + 50, config->getCurrentEfficiency());
    struct Pets : PetAbilityProvider {
        int getUnlockedPetAbilitySum() const override { return 7; }
    } pets;
    // The config keeps a plain pointer to this local object, so it has to be set back to null
    // before the test ends.
    config->setPetAbilityProvider(&pets);
    EXPECT_EQ(20000 + 800 + 60 + 50 + 7, config->getCurrentEfficiency());
    config->setPetAbilityProvider(nullptr);
    // Without a provider the pets add nothing and the earlier total returns.
    EXPECT_EQ(20000 + 800 + 60 + 50, config->getCurrentEfficiency());
}

}  // namespace
