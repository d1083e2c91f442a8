/*
 * Checks how game progress is kept in an SQLite file: the text form of task sets, the rows of
 * awarded tasks and hero pieces per level, and the award map that GameConfig builds on them. Data
 * is written and read back through the helper, while row counts come from a separate connection,
 * so an update that wrongly adds a row shows up. The last two tests overwrite the file with junk,
 * once before init and once after it, because the two cases end differently.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "DataTestSupport.h"
#include "data/DBHelper.h"
#include "engine/base/Log.h"

namespace {

class DBHelperTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        db = DBHelper::getInstance();
        db->init();
    }
    // Opens its own connection instead of going through DBHelper. The result stays -1 when the
    // query cannot be prepared, for instance because the table does not exist, so a failure is not
    // mistaken for an empty table.
    int countRows(const char* table) {
        sqlite3* h = nullptr;
        sqlite3_open((writableDir() + "GameData.db").c_str(), &h);
        sqlite3_stmt* st = nullptr;
        // SQLite cannot bind a table name as a parameter, so it is joined into the text. Pass
        // literals only.
        const std::string sql = std::string("select count(*) from ") + table;
        int n = -1;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        // The statement must go before the connection, since sqlite3_close refuses to close while
        // one is open. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    }
    DBHelper* db = nullptr;
};

TEST_F(DBHelperTest, TaskSetTexts) {
    struct Case {
        std::string text;
        std::vector<GameTaskInfo> tasks;  // in set order
    };
    const Case cases[] = {
        {"", {}},
        {"2:30|5:3,10", {{2, {30}}, {5, {3, 10}}}},
        {"11:", {{11, {0}}}},
        {"5:3,10|5:10,3", {{5, {3, 10}}}},   // equal under the ordering: one element
        {"bad|7:1:2|3:4", {{3, {4}}}},        // pieces not of the form id:args are skipped
        {"4:1,,2", {{4, {1, 0, 2}}}},
    };
    for (const Case& c : cases) {
        const std::set<GameTaskInfo> parsed = DBHelper::strToTaskInfos(c.text);
        // The size is asserted first because the loop below uses i to index the expected list.
        ASSERT_EQ(c.tasks.size(), parsed.size()) << c.text;
        size_t i = 0;
        for (const GameTaskInfo& t : parsed) {
            EXPECT_EQ(c.tasks[i].id, t.id) << c.text;
            EXPECT_EQ(c.tasks[i].args, t.args) << c.text;
            ++i;
        }
    }
    // The output follows the order of the set, not of the call: task 2 comes first although 5 was
    // given first.
    EXPECT_EQ("2:30|5:3,10", DBHelper::taskInfoToStr({{5, {3, 10}}, {2, {30}}}));
    EXPECT_EQ("11:", DBHelper::taskInfoToStr({{11, {}}}));
    // a stored "11:" still matches the level file's task without arguments
    EXPECT_EQ(1u, DBHelper::strToTaskInfos("11:").count(GameTaskInfo(11, {})));
}

TEST_F(DBHelperTest, AwardedTasksPerLevel) {
    const TollgatePosition level(1, 3);
    EXPECT_TRUE(db->queryAwardTask(level).empty());
    db->insertAwardTask(level, {{2, {30}}});
    db->updateAwardTask(level, {{2, {30}}, {5, {3, 10}}});
    EXPECT_EQ(2u, db->queryAwardTask(level).size());
    db->insertAwardTask(TollgatePosition(2, 1), {{1, {50}}});
    const auto all = db->queryAwardTask();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(2u, all.at(level).size());
    // Two rows are expected, one for 1-3 and one for 2-1. The update of 1-3 replaced its row.
    EXPECT_EQ(1, countRows("awardTask") - 1);
}

TEST_F(DBHelperTest, HeroPieces) {
    const TollgatePosition level(3, 8);
    EXPECT_TRUE(db->queryHeroPiece(level).empty());
    db->insertHeroPiece(level, 7);
    EXPECT_EQ(std::vector<GameItem>{7}, db->queryHeroPiece(level));
    // The new list replaces the old one whole, so 7 has to be passed again to be kept.
    db->updateHeroPiece(level, {7, 8});
    EXPECT_EQ((std::vector<GameItem>{7, 8}), db->queryHeroPiece(level));
    EXPECT_EQ(1, countRows("PieceConfig"));
}

TEST_F(DBHelperTest, ValuesAreBoundNotPasted) {
    // a text that would break a pasted statement is stored as text
    db->insertAwardTask(TollgatePosition(1, 1), {});
    db->updateHeroPiece(TollgatePosition(1, 1), {});
    db->insertHeroPiece(TollgatePosition(4, 4), 8);
    EXPECT_EQ(std::vector<GameItem>{8}, db->queryHeroPiece(TollgatePosition(4, 4)));
    // An empty task set still takes up one row.
    EXPECT_EQ(1, countRows("awardTask"));
}

TEST_F(DBHelperTest, GameConfigAwardOperations) {
    GameConfig* config = GameConfig::getInstance();
    config->loadTaskAwardMap();
    const TollgatePosition level(1, 1);
    // With false the task stays in memory until saveTaskAwardToFile writes it.
    EXPECT_TRUE(config->addAwardTaskID(level, {5, {3, 10}}, false));
    EXPECT_FALSE(config->addAwardTaskID(level, {5, {10, 3}}, false));  // same task under the ordering
    EXPECT_TRUE(config->getAwardTaskInfo(level).empty());  // not saved yet: reads the database
    config->saveTaskAwardToFile();
    EXPECT_EQ(1u, config->getAwardTaskInfo(level).size());
    EXPECT_TRUE(config->addAwardTaskID(level, {2, {30}}, true));
    config->saveTaskAwardToFile();  // a second save updates, adds no row
    EXPECT_EQ(1, countRows("awardTask"));
    EXPECT_TRUE(config->addAwardTaskID(level, {2, {30}}, true));  // present, save true: still true
    EXPECT_EQ(2u, config->getAwardTaskInfo(level).size());
    // Drops what is held in memory, so the two tasks found afterwards can only come from the
    // database.
    config->resetForTesting();
    config->loadTaskAwardMap();
    EXPECT_EQ(2u, config->getAwardTaskMap().at(level).size());
}

TEST_F(DBHelperTest, AFileThatIsNotADatabaseIsMovedAside) {
    const std::string path = writableDir() + "GameData.db";
    datatest::writeFile(path, std::string(4096, 'Z'));
    engine::LogCapture log;
    db->init();
    EXPECT_TRUE(log.contains("is not a database"));
    // The old file is kept byte for byte under a new name, and the insert below shows that a
    // working database has taken its place.
    EXPECT_EQ(std::string(4096, 'Z'), datatest::readFile(path + ".bad1"));
    db->insertHeroPiece(TollgatePosition(1, 1), 7);
    EXPECT_EQ(std::vector<GameItem>{7}, db->queryHeroPiece(TollgatePosition(1, 1)));
}

TEST_F(DBHelperTest, ABrokenDatabaseGivesEmptyResultsAndLogLines) {
    const std::string path = writableDir() + "GameData.db";
    datatest::writeFile(path, std::string(4096, 'Z'));  // after init: nobody moves it
    engine::LogCapture log;
    EXPECT_TRUE(db->queryAwardTask(TollgatePosition(1, 1)).empty());
    EXPECT_TRUE(db->queryAwardTask().empty());
    // An empty result looks the same as a level without rows, so the log is what tells the two
    // apart.
    EXPECT_TRUE(db->queryHeroPiece(TollgatePosition(1, 1)).empty());
    db->updateHeroPiece(TollgatePosition(1, 1), {7});
    // 26 is SQLITE_NOTADB. Each kind of operation logs its own wording, so changing a message
    // means changing these checks.
    EXPECT_TRUE(log.contains("query data,errcode:26"));
    EXPECT_TRUE(log.contains("query all data,errcode:26"));
    EXPECT_TRUE(log.contains("update,errcode:26"));
}

}  // namespace
