// The shipped content: every table loads, and nothing a level file names
// falls back to a default record.
#include <gtest/gtest.h>

#include <fstream>

#include "DataTestSupport.h"
#include "engine/base/Log.h"

namespace {

// Each test gets a new fixture object, but GameConfig is a singleton, so SetUp reloads everything
// each time. The order matters: the base setup runs first, then the shipped content is selected,
// and only then does loadAllData read the tables. A test can therefore use config and XMLData at
// once.
class ContentTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        useShippedContent();
        config = GameConfig::getInstance();
        config->loadAllData();
    }
    GameConfig* config = nullptr;
};

// An explicit list rather than a range, since the ids have gaps: 2, 6 and 12 are rejected although
// 1 to 13 looks continuous. An item newly used in the shipped tables has to be added here, or the
// tests that check drops, awards, sign-in rewards and shop goods fail.
bool knownItem(GameItem item) {
    switch (item) {
        case 1: case 3: case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 13: return true;
        default: return false;
    }
}

TEST_F(ContentTest, EveryLevelNamesOnlyRealRecords) {
    XMLData* data = XMLData::getInstance();
    ASSERT_EQ(7, data->getStarAllNum());  // six stars and the placeholder
    std::set<int> monsterTypes, taskIds;
    int levels = 0;
    for (int star = 1; star <= 6; ++star) {
        StarData* starData = data->getStarData(star);
        ASSERT_NE(nullptr, starData);
        ASSERT_GE(starData->getStageAllNum(), 8);
        for (int level = 1; level <= starData->getStageAllNum(); ++level) {
            SCOPED_TRACE(testing::Message() << "level " << star << "-" << level);
            // Declared inside the loop so that each level is judged by its own log lines, not by
            // those of a level loaded earlier.
            engine::LogCapture log;
            ASSERT_TRUE(config->loadTollgateFile(star, level, false));
            EXPECT_FALSE(log.contains("not readable")) << log.text();
            ++levels;
            // The getter takes no star or level and hands out the level loaded last, so it has to
            // follow the load. That is also why a failed load stops the test with ASSERT.
            const TollgateConfig& tollgate = config->getTollgateConfig();
            ASSERT_FALSE(tollgate.waves.empty());
            for (const auto& entry : tollgate.waves) {
                const MonsterInfo& m = config->getMonster(entry.second.monsterID);
                // getMonster returns a reference and cannot report a miss with null. Comparing the
                // id asked for with the id in the record is what exposes an unknown monster.
                ASSERT_EQ(entry.second.monsterID, m.id) << "unknown monster " << entry.second.monsterID;
                EXPECT_FALSE(m.file.empty());
                EXPECT_GT(m.hp, 0);
                monsterTypes.insert(m.type);
                if (m.type == MonsterInfo::TypeBoss) {
                    EXPECT_FALSE(m.attacks.empty());
                }
                // Monster 53 need not stand in a wave itself. Its type counts as met once an egg
                // appears, which feeds the exact set compared after the loops.
                if (m.type == MonsterInfo::TypeEgg) monsterTypes.insert(config->getMonster(53).type);
                for (const ItemChance& drop : entry.second.awards) {
                    EXPECT_TRUE(knownItem(drop.itemID)) << drop.itemID;
                    // A chance is a fraction above 0 and up to 1. A certain drop is written 1; a
                    // percentage such as 50 would fail.
                    EXPECT_GT(drop.chance, 0.f);
                    EXPECT_LE(drop.chance, 1.f);
                }
            }
            // a boss ends each star
            const MonsterInfo& last = config->getMonster(tollgate.waves.rbegin()->second.monsterID);
            // Comparing two booleans checks both directions. In a star of 8 levels, level 8 must
            // end with a boss and levels 1 to 7 must not. Only the last wave entry is looked at,
            // so a boss earlier in an ordinary level passes.
            EXPECT_EQ(level == starData->getStageAllNum(), last.type == MonsterInfo::TypeBoss);
            for (const auto& chance : tollgate.chances) EXPECT_EQ(chance.first, config->getMonster(chance.first).id);
            // every won battle pays experience: an ordinary level by its
            // base award (task 0), a gift level (whose win screen pays only
            // what was picked up) by its drops
            int baseExp = 0, dropExp = 0;
            // Only experience under task 0 is summed. With 20 under task 0 and 10 under task 2,
            // baseExp is 20, because the extra tasks are not certain to be met.
            for (const GameTaskAwardInfo& task : tollgate.tasks)
                for (const ItemChance& award : task.awards)
                    if (task.taskid == 0 && award.itemID == GameItems::Exp) baseExp += award.num;
            for (const auto& entry : tollgate.waves)
                for (const ItemChance& drop : entry.second.awards)
                    if (drop.itemID == GameItems::Exp) dropExp += drop.num;
            // Type 1 marks a gift level. It may still list tasks, but each must have an empty
            // award list.
            if (tollgate.type == 1) {
                EXPECT_GT(dropExp, 0);
                for (const GameTaskAwardInfo& task : tollgate.tasks) EXPECT_TRUE(task.awards.empty()) << task.taskid;
            } else {
                EXPECT_GT(baseExp, 0);
            }
            for (const GameTaskAwardInfo& task : tollgate.tasks) {
                // Recorded before the skip below, so that 0 is part of the set compared at the
                // end.
                taskIds.insert(task.taskid);
                if (task.taskid == 0) continue;  // the base award has no text
                const GameTaskDesc desc = config->getTaskDesc(task.taskid, task.args);
                EXPECT_EQ(task.taskid, desc.id);
                EXPECT_FALSE(desc.desc.empty()) << "task " << task.taskid;
                // The text is built from the task's arguments. A question mark left anywhere in it
                // fails, so the wording of a task cannot contain one of its own.
                EXPECT_EQ(std::string::npos, desc.desc.find('?')) << desc.desc;
                // For tasks 3 and 6 the first argument is a weapon id, which must have a record.
                if (task.taskid == 3 || task.taskid == 6) {
                    EXPECT_NE(nullptr, data->getWeaponData(task.args[0]));
                }
                // For tasks 8 and 9 the first argument is a skill type. The check compares it with
                // the record's id, so it relies on both numbers being equal in the skill table.
                if (task.taskid == 8 || task.taskid == 9) {
                    EXPECT_EQ(task.args[0], config->getSkillByType(static_cast<SkillInfo::SkillType>(task.args[0])).id);
                }
                for (const ItemChance& award : task.awards) EXPECT_TRUE(knownItem(award.itemID));
            }
        }
    }
    // Six stars of at least 8 levels each make 48.
    EXPECT_GE(levels, 48);
    EXPECT_EQ(1, config->getTollgateType(1, 5));  // gift levels exist
    // Equality, not inclusion: a type that no level uses any more fails just like a new one.
    EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5, 6, 101}), monsterTypes);
    // every kind of task but 1 (met whatever health is left) and 4 (which
    // nothing reports), and the base awards
    EXPECT_EQ((std::set<int>{0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}), taskIds);
    // Star 7 lies past the last one, and the load has to say so by returning false.
    EXPECT_FALSE(config->loadTollgateFile(7, 1, true));
}

TEST_F(ContentTest, CataloguesAreComplete) {
    XMLData* data = XMLData::getInstance();
    // Seven weapons plus row 0, which holds the maxima the others are measured against.
    EXPECT_EQ(8, data->getWeaponAllNum());
    std::set<int> bulletTypes;
    for (int sid = 1; sid <= 7; ++sid) {
        WeaponData* w = data->getWeaponData(sid);
        ASSERT_NE(nullptr, w) << sid;
        bulletTypes.insert(w->getBulletType());
        // The list holds one bullet count per weapon level, so its length must equal the top
        // level.
        EXPECT_EQ(static_cast<size_t>(w->getMaxLv()), w->getBulletNums().size());
        EXPECT_GT(w->getSecondAtkPowerByLv(1), 0.f);
        // Row 0 is an upper bound. Raising a weapon's top-level bullets or attack above it means
        // raising row 0 too.
        EXPECT_LE(w->getBulletNumByLv(w->getMaxLv()), data->getWeaponData(0)->getBulletNum());
        EXPECT_LE(w->getAtkPowerByLv(w->getMaxLv()), data->getWeaponData(0)->getAtkPower());
    }
    // Seven weapons must yield seven different types, so two weapons sharing one type fail here.
    EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5, 6, 7}), bulletTypes);
    for (int sid = 1; sid <= 3; ++sid) {
        ASSERT_NE(nullptr, data->getCatSkin(sid));
        EXPECT_EQ(sid, config->getRoleInfo(sid).id);
    }
    // pets are looked up by their row, 0 to 2
    for (int pet = 0; pet <= 2; ++pet) {
        EXPECT_EQ(1u, config->getPetMap().count(pet)) << pet;
        EXPECT_FALSE(config->getPetInfo(pet).petfile.empty()) << pet;
    }
    EXPECT_TRUE(config->checkCatSkinIsHave(1));
    // two pages of seven days: the sign-in screen shows half the cycle at a time
    EXPECT_EQ(14, data->getSignAllDay());
    for (int day = 1; day <= 14; ++day) EXPECT_TRUE(knownItem(data->getSignReward(day).type));
    for (const auto& entry : data->getShopPropDataMap()) EXPECT_TRUE(knownItem(entry.second->getAddType()));
    EXPECT_EQ(3u, config->getAllSkill().size());
    EXPECT_EQ(30, config->getExpTableSize());
    // The table has 30 entries, and asking for level 31 gives -1 instead of a number of points.
    EXPECT_EQ(-1, config->getNextLevelExp(31));
    EXPECT_GT(config->getSkillData(SkillInfo::SkillBomb, 30), config->getSkillData(SkillInfo::SkillBomb, 0));
    EXPECT_FALSE(config->getRandomTips().msg.empty());
    EXPECT_FALSE(config->getGameOverTips(0).empty());
}

// Every character of the text is plain ASCII (no Chinese left over).
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    // An empty text passes too, so a caller that needs a name must check for emptiness separately.
    return true;
}

TEST_F(ContentTest, TheHuntTextNamesTheCountThenTheMonster) {
    // levels write [monster id, count]
    EXPECT_EQ("击败1只泡泡怪", config->getTaskDesc(5, {101, 1}).desc);
    EXPECT_EQ("击败2只枪手怪", config->getTaskDesc(5, {102, 2}).desc);
    // Switching folder and locale does not change what is already loaded. Both tables are read
    // again because the sentence comes from the task file and the name inside it from the monster
    // file.
    engine::FileUtils::getInstance()->addSearchPath("english/", true);
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
    config->loadTaskFile();
    config->loadMonsterFile();
    EXPECT_EQ("Defeat 1 Blob", config->getTaskDesc(5, {101, 1}).desc);
    EXPECT_EQ("Defeat 2 Gunner", config->getTaskDesc(5, {102, 2}).desc);
    // The locale manager is a singleton that outlives the fixture. Only EXPECT is used above, so
    // this line is reached even after a failed check.
    LocaleManager::getInstance()->setLocaleLanguage("");
}

// Only the search path is switched here, not the locale. The next test does the reverse, so the
// two cover separate ways of reaching English text.
TEST_F(ContentTest, EnglishCopiesOfTheNamedTablesCarryEnglishNames) {
    // A copy, not a reference: the reload below changes the map inside config. The weapon names
    // are copied as strings for the same reason.
    std::map<int, MonsterInfo> chineseMonsters = config->getMonsterMap();
    XMLData* data = XMLData::getInstance();
    std::map<int, std::string> chineseWeapons;
    for (const auto& entry : data->getWeaponDataMap()) chineseWeapons[entry.first] = entry.second->getName();
    engine::FileUtils::getInstance()->addSearchPath("english/", true);
    data->init();
    config->loadMonsterFile();
    config->loadRoleFile();
    ASSERT_EQ(chineseMonsters.size(), config->getMonsterMap().size());
    for (const auto& entry : config->getMonsterMap()) {
        const MonsterInfo& zh = chineseMonsters[entry.first];
        EXPECT_TRUE(isAscii(entry.second.name)) << entry.first << " " << entry.second.name;
        EXPECT_FALSE(entry.second.name.empty()) << entry.first;
        // Differing names prove that the English file was really read, while equal hp and file
        // show that only the wording differs between the copies.
        EXPECT_NE(zh.name, entry.second.name) << entry.first;
        EXPECT_EQ(zh.hp, entry.second.hp) << entry.first;
        EXPECT_EQ(zh.file, entry.second.file) << entry.first;
    }
    ASSERT_EQ(chineseWeapons.size(), data->getWeaponDataMap().size());
    for (const auto& entry : data->getWeaponDataMap()) {
        if (entry.first == 0) continue;  // the maxima row has no name
        EXPECT_TRUE(isAscii(entry.second->getName())) << entry.second->getName();
        EXPECT_NE(chineseWeapons[entry.first], entry.second->getName());
    }
    for (const auto& entry : data->getStarDataMap()) EXPECT_TRUE(isAscii(entry.second->getName()));
    for (const auto& entry : data->getShopPropDataMap()) {
        EXPECT_TRUE(isAscii(entry.second->getName()));
        EXPECT_TRUE(isAscii(entry.second->getDesc()));
    }
    for (const auto& entry : config->getRoleMap()) {
        EXPECT_TRUE(isAscii(entry.second.name));
        EXPECT_TRUE(isAscii(entry.second.desc));
    }
}

TEST_F(ContentTest, EnglishTablesMatchTheChineseOnes) {
    // Taken before the reload, which replaces the lists these sizes come from.
    const size_t tips = config->getTipsList().size();
    const size_t tasks = config->getTaskCatalogue().size();
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
    engine::LogCapture log;
    config->loadTaskFile();
    config->loadTips();
    config->loadGameOverTips();
    config->loadSkillConfig();
    EXPECT_FALSE(log.contains("not found")) << log.text();
    EXPECT_EQ(tips, config->getTipsList().size());
    EXPECT_EQ(tasks, config->getTaskCatalogue().size());
    EXPECT_EQ("Clear 12 monsters, shot down or slipped past", config->getTaskDesc(2, {12}).desc);
    for (const auto& entry : config->getTaskCatalogue()) {
        EXPECT_TRUE(isAscii(entry.second.name)) << entry.first;
        EXPECT_TRUE(isAscii(entry.second.desc)) << entry.first;
    }
    for (const SkillInfo& skill : config->getAllSkill()) EXPECT_TRUE(isAscii(skill.name + skill.desc));
    EXPECT_EQ("Bomb", config->getSkillByType(SkillInfo::SkillBomb).name);
    LocaleManager::getInstance()->setLocaleLanguage("");
}

// The test itself triggers nothing: both files, the 5 mints and weapon 1 must already be there
// once SetUp has finished.
TEST_F(ContentTest, AFreshStartCreatesTheSaveAndTheDatabase) {
    EXPECT_TRUE(std::ifstream(writableDir() + "GameData.udat").good());
    EXPECT_TRUE(std::ifstream(writableDir() + "GameData.db").good());
    EXPECT_EQ(5, config->getCurrentMint());
    EXPECT_TRUE(config->checkWeaponIsHave(1));
}

}  // namespace
