// The per-level records that outlive a battle, in the SQLite database
// "GameData.db" in the writable folder: which tasks of a level have paid
// their awards, and which hero pieces a level has dropped. One operation per
// statement; each opens the file, runs its statement with bound parameters
// and closes it again, under the helper's own mutex (the connection is
// opened without SQLite's).
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <map>

#include "app/Singleton.h"
#include "data/GameRecords.h"

struct sqlite3;
struct sqlite3_stmt;

class DBHelper : public Singleton<DBHelper> {
public:
    ~DBHelper();

    // Creates the missing tables. A file that is not a database is moved
    // aside ("GameData.db.bad1", ...) and a fresh one is created. Runs at
    // start-up before any other use.
    void init();

    std::set<GameTaskInfo> queryAwardTask(const TollgatePosition& position);
    std::map<TollgatePosition, std::set<GameTaskInfo>> queryAwardTask();
    void insertAwardTask(const TollgatePosition& position, const std::set<GameTaskInfo>& tasks);
    void updateAwardTask(const TollgatePosition& position, const std::set<GameTaskInfo>& tasks);

    std::vector<GameItem> queryHeroPiece(const TollgatePosition& position);
    void insertHeroPiece(const TollgatePosition& position, GameItem piece);
    void updateHeroPiece(const TollgatePosition& position, const std::vector<GameItem>& pieces);

    // "2:30|5:3,10": id ":" arguments joined by ","; tasks joined by "|".
    static std::string taskInfoToStr(const std::set<GameTaskInfo>& tasks);
    static std::set<GameTaskInfo> strToTaskInfos(const std::string& text);
    static std::string pieceListToStr(const std::vector<GameItem>& pieces);
    static std::vector<GameItem> strToPieceList(const std::string& text);

    std::string getSavePath() const;
    // The result code of the last SQLite call; -1 before any.
    int getResultCode() const { return m_resultCode; }

private:
    friend class Singleton<DBHelper>;
    DBHelper() = default;

    bool initDB();
    void closeDB();
    bool tableIsExist(const std::string& name);
    void createTable(const std::string& sql, const std::string& name);
    bool prepare(const char* sql, const char* failFormat);
    void bindText(int index, const std::string& text);
    void bindInt(int index, int value);
    void finish();
    void stepWrite(const char* failFormat);
    bool fileIsDatabase();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    char* m_errMsg = nullptr;
    std::string m_sql;
    int m_resultCode = -1;
    sqlite3_stmt* m_stmt = nullptr;
};
