/*
 * Loads the game's tables from XML fixtures through the GameConfig singleton and checks what its
 * getters give back, for good rows as well as for malformed, repeated, unknown and missing ones.
 * The fixture loads the monster catalogue before each test, because later answers draw on it, such
 * as the monster names in task texts. The other tables are loaded by the test that reads them, and
 * the loader has to run before the getter. Nothing carries over between tests, since the base
 * fixture resets the configuration first.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/base/Log.h"

namespace {

// Fixture with the test tables in place and the monster catalogue already loaded.
class TablesTest : public datatest::DataTest {
protected:
    // The base SetUp resets GameConfig, so it has to run before the catalogue is loaded. The asset
    // root must also point at the fixtures by then, or the monsters would come from another
    // folder.
    void SetUp() override {
        DataTest::SetUp();
        useFixtures();
        config = GameConfig::getInstance();
        config->loadMonsterFile();
    }
    // The singleton, not owned here; it is fetched after the base reset.
    GameConfig* config = nullptr;
};

// Goes from well-formed rows to a malformed one and then to an id without a row. In the malformed
// case single fields fall back to their defaults while the rest of the row is kept.
TEST_F(TablesTest, MonsterCatalogue) {
    const MonsterInfo& blob = config->getMonster(1);
    EXPECT_EQ("blob", blob.name);  // a repeated id keeps the first row
    EXPECT_EQ(MonsterInfo::TypeNormal, blob.type);
    EXPECT_EQ(engine::Vec2(0, -120), blob.speed);
    EXPECT_EQ(engine::Vec2(0, -5), blob.accelerate);
    EXPECT_FLOAT_EQ(2.5f, blob.shotInterval);
    EXPECT_EQ(3, blob.attnum);
    EXPECT_FALSE(blob.canShot);
    EXPECT_EQ(engine::Vec2(30, 0), config->getMonster(3).speed);  // a missing y piece is 0

    const MonsterInfo& boss = config->getMonster(101);  // rows follow whatever their element name
    // An ASSERT, because the next lines index into the vector and must not run if it is shorter.
    ASSERT_EQ(2u, boss.attacks.size());
    EXPECT_EQ(5, boss.attacks[0].bulletNum);
    EXPECT_FLOAT_EQ(0.5f, boss.attacks[1].shotInterval);
    EXPECT_EQ(MonsterInfo::SkillFadeInOut, boss.mskill);
    EXPECT_TRUE(config->getMonster(102).attacks.empty());  // attacks only for bosses

    const MonsterInfo& bad = config->getMonster(200);
    EXPECT_EQ(0, bad.hp);
    EXPECT_EQ(12, bad.level);  // leading number
    EXPECT_EQ(MonsterInfo::TypeNone, bad.type);
    EXPECT_EQ(engine::Vec2(), bad.speed);
    EXPECT_EQ(engine::Vec2(), bad.accelerate);

    // An id without a row gives a default record, told apart by id 0, so callers get something
    // readable without a null check.
    const MonsterInfo& unknown = config->getMonster(12345);
    EXPECT_EQ(0, unknown.id);
    EXPECT_EQ(MonsterInfo::TypeNone, unknown.type);
    EXPECT_TRUE(unknown.file.empty());
}

TEST_F(TablesTest, LevelFileHeaderTasksAndChances) {
    ASSERT_TRUE(config->loadTollgateFile(1, 1, false));
    const TollgateConfig& level = config->getTollgateConfig();
    EXPECT_EQ(4, level.mapID);
    EXPECT_EQ(0, level.type);
    ASSERT_EQ(2u, level.chances.size());  // "bad" and "9:1:2" are skipped
    // The keys are monster ids and the values the chance to shoot: 3 shoots half the time and 7
    // always. ShootingChancesAreRolledPerEntry counts on these two entries.
    EXPECT_FLOAT_EQ(0.5f, level.chances.at(3));
    EXPECT_FLOAT_EQ(1.f, level.chances.at(7));
    ASSERT_EQ(3u, level.tasks.size());
    EXPECT_EQ(std::vector<int>{30}, level.tasks[0].args);
    ASSERT_EQ(2u, level.tasks[0].awards.size());
    EXPECT_EQ(4, level.tasks[0].awards[0].itemID);
    EXPECT_EQ(100, level.tasks[0].awards[0].num);
    EXPECT_EQ(std::vector<int>{3}, level.tasks[1].args);  // stops at the missing taskarg2
    EXPECT_TRUE(level.tasks[2].args.empty());
}

// Where a wave starts depends on its position attributes and, when they are absent, on the type of
// its monster, so the catalogue has to be loaded before the level.
TEST_F(TablesTest, WavePositions) {
    ASSERT_TRUE(config->loadTollgateFile(1, 1, false));
    const auto& waves = config->getTollgateConfig().waves;
    ASSERT_EQ(8u, waves.size());
    EXPECT_EQ(engine::Vec2(0, 0), waves.at(1).startPos);        // no position at all
    EXPECT_EQ(engine::Vec2(360, 1280), waves.at(2).startPos);   // normal: the top edge
    EXPECT_FLOAT_EQ(360.f, waves.at(3).startPos.x);             // egg: somewhere up high
    // The exact height is not fixed, so the check is for the half-open range from 660 up to, but
    // not including, 1180.
    EXPECT_GE(waves.at(3).startPos.y, 660.f);
    EXPECT_LT(waves.at(3).startPos.y, 1180.f);
    EXPECT_EQ(engine::Vec2(100, 900), waves.at(4).startPos);    // the misspelt name is accepted
    EXPECT_EQ(engine::Vec2(200, 800), waves.at(5).startPos);    // the right name wins
    EXPECT_EQ(1, waves.at(2).monsterID);                        // a repeated index keeps the first
    ASSERT_EQ(1u, waves.at(6).awards.size());
    EXPECT_FLOAT_EQ(0.25f, waves.at(6).awards[0].chance);
    // The monster of wave 6 has no usable type in the catalogue, yet the wave stays in the level
    // and keeps its award.
    EXPECT_EQ(MonsterInfo::TypeNone, config->getMonster(waves.at(6).monsterID).type);

    ASSERT_TRUE(config->loadTollgateFile(2, 1, false));
    for (const auto& entry : config->getTollgateConfig().waves) {
        EXPECT_GE(entry.second.startPos.y, 660.f);  // bubble and hostage float too
        EXPECT_LT(entry.second.startPos.y, 1180.f);
    }
}

// The roll happens inside getTollgateData, so one loaded level gives a different list on each
// call. Monsters without a chance entry must never shoot.
TEST_F(TablesTest, ShootingChancesAreRolledPerEntry) {
    ASSERT_TRUE(config->loadTollgateFile(1, 1, false));
    int monster3Shots = 0, monster3Entries = 0;
    for (int run = 0; run < 200; ++run) {
        const std::deque<TollgateInfo> list = config->getTollgateData();
        ASSERT_EQ(8u, list.size());
        // Starts at 1 so that i - 1 is valid. The strict comparison also rules out two entries
        // with the same index.
        for (size_t i = 1; i < list.size(); ++i) ASSERT_LT(list[i - 1].index, list[i].index);
        for (const TollgateInfo& info : list) {
            if (info.monsterID == 7) EXPECT_TRUE(info.canShot);
            else if (info.monsterID == 3) {
                ++monster3Entries;
                monster3Shots += info.canShot;
            } else EXPECT_FALSE(info.canShot);
        }
    }
    // half the time, give or take
    EXPECT_GT(monster3Shots, monster3Entries / 4);
    // With one wave of monster 3, 200 runs give 200 entries, and 51 to 149 shots pass. About 100
    // are expected with a standard deviation near 7, so an unlucky run is very improbable. Both
    // comparisons are strict, so they also fail if the level had no monster 3 at all (0 < 0).
    EXPECT_LT(monster3Shots, monster3Entries * 3 / 4);
}

// The order matters: the good level is loaded first so that its 8 waves show which later calls
// leave the loaded level alone and which replace it. A false result alone does not tell: a missing
// file keeps the old level, an empty one clears it.
TEST_F(TablesTest, LoadingLevelsThatAreMissingEmptyOrBroken) {
    ASSERT_TRUE(config->loadTollgateFile(1, 1, false));
    EXPECT_TRUE(config->loadTollgateFile(1, 2, true));
    EXPECT_EQ(8u, config->getTollgateConfig().waves.size());  // onlyCheck changes nothing
    EXPECT_FALSE(config->loadTollgateFile(9, 9, true));
    EXPECT_FALSE(config->loadTollgateFile(9, 9, false));
    EXPECT_EQ(8u, config->getTollgateConfig().waves.size());  // a missing file keeps the level
    EXPECT_FALSE(config->loadTollgateFile(1, 3, false));      // empty: loaded, but nothing in it
    EXPECT_TRUE(config->getTollgateConfig().waves.empty());
    engine::LogCapture log;
    EXPECT_TRUE(config->loadTollgateFile(1, 4, false));       // cut-off XML: no rows, a log line
    EXPECT_TRUE(config->getTollgateConfig().waves.empty());
    EXPECT_TRUE(log.contains("tollgateid_1_4.xml"));
    // A level without a file reports type 0, the same as an ordinary level, so the type cannot be
    // used to test whether a level exists.
    EXPECT_EQ(0, config->getTollgateType(9, 9));
}

TEST_F(TablesTest, GiftLevelsCostFishExceptTheFirstTryAtTheFrontier) {
    EXPECT_EQ(1, config->getTollgateType(1, 2));
    EXPECT_FALSE(config->isUseFishSInTollgate(1, 1));  // ordinary level
    // The setters take amounts already passed through encodeAmount. Together these three place the
    // player's furthest level at 1-2 with no try made there yet.
    config->setSaveMaxStageStar(encodeAmount(1));
    config->setSaveMaxStage(encodeAmount(2));
    config->setSaveMaxStageAtk(encodeAmount(0));
    EXPECT_FALSE(config->isUseFishSInTollgate(1, 2));
    config->setSaveMaxStageAtk(encodeAmount(1));
    EXPECT_TRUE(config->isUseFishSInTollgate(1, 2));
    // The frontier moves on to 1-5 and the tries go back to 0, which shows that the free try
    // belongs to the frontier level and not to any level with a zero count.
    config->setSaveMaxStage(encodeAmount(5));
    config->setSaveMaxStageAtk(encodeAmount(0));
    EXPECT_TRUE(config->isUseFishSInTollgate(1, 2));  // a replay
}

TEST_F(TablesTest, MonsterFilesOfTheLoadedLevel) {
    ASSERT_TRUE(config->loadTollgateFile(1, 1, false));
    // The result is a set, so the 8 waves shrink to four files and the empty name. The empty name
    // comes from a monster without a file, and code that loads these files has to expect it.
    const std::set<std::string> expected = {"", "armature/blob.csb", "armature/egg.csb", "armature/rock.csb",
                                            "armature/wave.csb"};
    EXPECT_EQ(expected, config->getCurrentTollgateMonsterFiles());
}

TEST_F(TablesTest, RoleLevelTables) {
    config->loadExp();
    // "10\n20\n30\n": the final newline gives a fourth entry of 0
    EXPECT_EQ(4, config->getExpTableSize());
    // Level n reads entry n - 1: level 1 gives 10, level 3 gives 30 and level 4 the trailing 0.
    // Level 5 lies past the end and gives -1, while level 0 gives 0.
    EXPECT_EQ(10, config->getNextLevelExp(1));
    EXPECT_EQ(30, config->getNextLevelExp(3));
    EXPECT_EQ(0, config->getNextLevelExp(4));
    EXPECT_EQ(-1, config->getNextLevelExp(5));
    EXPECT_EQ(0, config->getNextLevelExp(0));
    EXPECT_EQ(100, config->getMaxblood(0));
    EXPECT_EQ(200, config->getMaxblood(2));
    EXPECT_EQ(200, config->getMaxblood(10));  // beyond the table: the last level's
    // A negative level gets the last entry too, not the first.
    EXPECT_EQ(200, config->getMaxblood(-1));
}

TEST_F(TablesTest, SkillsAndTheirLevelData) {
    config->loadSkillConfig();
    config->loadSkillData();
    EXPECT_EQ("炸弹", config->getSkillByType(SkillInfo::SkillBomb).name);
    EXPECT_EQ(4, config->getSkillByType(SkillInfo::SkillShield).tag);
    EXPECT_EQ(SkillInfo::SkillShield, config->getSkillInfoByGameItem(9).id);
    EXPECT_EQ(SkillInfo::SkillBomb, config->getSkillInfoByGameItem(10).id);
    EXPECT_EQ(SkillInfo::SkillFreeze, config->getSkillInfoByGameItem(11).id);
    // Item 4 belongs to no skill, so this is a reference to the default record, which the caller
    // is able to change.
    SkillInfo& none = config->getSkillInfoByGameItem(4);
    EXPECT_EQ(3, none.tag);
    none.count = 99;  // a caller writing into the default record
    // Type 7 has no row either and leads to the default record as well. Its count must be 0 and
    // not 99, so one caller's write cannot reach the next lookup.
    EXPECT_EQ(0, config->getSkillByType(static_cast<SkillInfo::SkillType>(7)).count);
    EXPECT_EQ(3u, config->getAllSkill().size());
    EXPECT_EQ(3, config->getSkillByType(SkillInfo::SkillBomb).count);  // first launch: 3 each

    // The second argument counts from 0. Past the end the last value holds, so index 40 gives the
    // same 4.5 as index 2, and a skill without a data file gives 1.
    EXPECT_FLOAT_EQ(2.f, config->getSkillData(SkillInfo::SkillBomb, 0));
    EXPECT_FLOAT_EQ(4.5f, config->getSkillData(SkillInfo::SkillBomb, 2));
    EXPECT_FLOAT_EQ(4.5f, config->getSkillData(SkillInfo::SkillBomb, 40));
    EXPECT_FLOAT_EQ(5.f, config->getSkillData(SkillInfo::SkillFreeze, 3));
    EXPECT_FLOAT_EQ(1.f, config->getSkillData(SkillInfo::SkillShield, 0));  // no file
}

TEST_F(TablesTest, RolesAndPets) {
    config->loadRoleFile();
    config->loadPetConfigFile();
    EXPECT_EQ(7, config->getRoleInfo(1).count);
    EXPECT_EQ(5, config->getRoleInfo(2).count);  // absent count
    // An unknown role gets the same count of 5 as a row that leaves it out.
    EXPECT_EQ(5, config->getRoleInfo(42).count);
    EXPECT_EQ("pet1", config->getPetInfo(1).arname);
    EXPECT_EQ(5, config->getPetInfo(1).att);
    EXPECT_EQ(0, config->getPetInfo(42).sid);
}

TEST_F(TablesTest, TaskTexts) {
    XMLData::getInstance()->init();
    // Weapon and skill names are looked up when a text is built, so the weapon and skill tables
    // must be filled before getTaskDesc is called.
    config->addAllWeapon();
    config->loadTaskFile();
    config->loadSkillConfig();
    struct Case {
        int id;
        std::vector<int> args;
        std::string desc;
    };
    // The fallback for an unknown name differs by task: weapon 77 blanks the whole text of task 3
    // but appears as nil inside the text of task 6.
    const Case cases[] = {
        {1, {30}, "剩余血量不少于30%"},
        {2, {12}, "击杀12只怪物"},
        {3, {1}, "使用gun通关"},
        {3, {77}, ""},  // the player's weapon table has no weapon 77
        {5, {20}, ""},  // two arguments needed
        {5, {53, 20}, "20秒内击杀egg"},  // [monster id, count]: the count, then the name
        {5, {777, 3}, "3秒内击杀"},      // a monster the catalogue lacks has no name
        {6, {2, 8}, "用spread击杀8只"},
        {6, {77, 8}, "用nil击杀8只"},
        {8, {2, 1}, "使用冰冻不超过1次"},
        {11, {}, "全部?100% 通关%d"},  // never handed to printf
        {12, {1}, "直接通关"},
    };
    for (const Case& c : cases) {
        const GameTaskDesc desc = config->getTaskDesc(c.id, c.args);
        EXPECT_EQ(c.desc, desc.desc) << "task " << c.id;
        // The id is filled in even when the text is empty, so unusable arguments differ from an
        // unknown task, which has id 0.
        EXPECT_EQ(c.id, desc.id);
    }
    const GameTaskDesc unknown = config->getTaskDesc(4, {1});
    EXPECT_EQ(0, unknown.id);
    EXPECT_TRUE(unknown.name.empty());
}

TEST_F(TablesTest, LocalisedTablesComeFromTheLanguageFolder) {
    // Set before loading, because the loaders choose the folder when they read the file.
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
    config->loadTaskFile();
    config->loadTips();
    EXPECT_EQ("Kill 5 monsters", config->getTaskDesc(2, {5}).desc);
    EXPECT_EQ("English", config->getRandomTips().msg);
    // The language lives in a singleton that outlasts this test, so it is put back.
    LocaleManager::getInstance()->setLocaleLanguage("");
}

TEST_F(TablesTest, Tips) {
    config->loadTips();
    // The draw is random, so twenty tries check that a tip from the table comes back each time,
    // not that both turn up.
    for (int i = 0; i < 20; ++i) {
        const TipsConfig tip = config->getRandomTips();
        EXPECT_TRUE(tip.id == 1 || tip.id == 2);
    }
    config->loadGameOverTips();
    const std::vector<GameOverTips> zero = config->getGameOverTips(0);
    ASSERT_EQ(1u, zero.size());
    EXPECT_EQ(engine::Vec2(10, 20), zero[0].pos);
    EXPECT_EQ(engine::Color3B(255, 0, 0), zero[0].color);
    EXPECT_EQ(300, zero[0].maxlen);
    const std::vector<GameOverTips> two = config->getGameOverTips(2);
    ASSERT_EQ(3u, two.size());  // the first record of a task id wins; any sibling counts
    EXPECT_EQ(engine::Vec2(), two[0].pos);
    EXPECT_EQ(engine::Color3B(0, 0, 0), two[0].color);  // 256 keeps its low 8 bits
    EXPECT_EQ(engine::Vec2(), two[1].pos);
    EXPECT_EQ(engine::Color3B(255, 255, 255), two[1].color);
    EXPECT_EQ("zero", config->getGameOverTips(77)[0].msg);  // unknown: task 0's
}

TEST_F(TablesTest, MissingTablesLeaveDefaults) {
    // Only the asset root changes; the monsters loaded by SetUp are still in memory at this point.
    engine::FileUtils::getInstance()->setAssetRoot(writableDir());  // nothing there
    engine::LogCapture log;
    config->loadMonsterFile();
    config->loadExp();
    config->loadTips();
    config->loadGameOverTips();
    config->loadSkillData();
    // A missing monster file empties the catalogue, unlike a missing level file, which keeps the
    // level that was loaded.
    EXPECT_TRUE(config->getMonsterMap().empty());
    // Without a table this gives 0, not the -1 that stands for a level past the end of a loaded
    // one.
    EXPECT_EQ(0, config->getNextLevelExp(1));
    EXPECT_EQ(0, config->getMaxblood(3));
    EXPECT_EQ(0, config->getRandomTips().id);
    EXPECT_TRUE(config->getGameOverTips(3).empty());
    EXPECT_FLOAT_EQ(1.f, config->getSkillData(SkillInfo::SkillBomb, 1));
    EXPECT_TRUE(log.contains("xml/monster.xml"));
}

// The text is passed in directly, so no fixture file is needed. An attribute that cannot be read
// falls back without dropping the row, which is still found under id 5.
TEST_F(TablesTest, WrongTypesInTablesReadAsZero) {
    config->loadMonstersFromText(
        "<m><object id=\"5\" type=\"boss\" hp=\"-\" shotInterval=\"1e999\" speed=\"1e40,nan\" level=\"99999999999\"/></m>");
    const MonsterInfo& m = config->getMonster(5);
    EXPECT_EQ(MonsterInfo::TypeNone, m.type);
    EXPECT_EQ(0, m.hp);
    EXPECT_EQ(2147483647, m.level);  // clamped, not wrapped
    engine::LogCapture log;
    config->loadMonstersFromText("<m><object id=\"1\"");
    // Monster 5 from the previous load is gone too: a load replaces the catalogue even when the
    // new text cannot be parsed.
    EXPECT_TRUE(config->getMonsterMap().empty());
    EXPECT_TRUE(log.contains("not readable XML"));
}

}  // namespace
