/*
 * Stores awarded tasks and hero pieces per level position in a SQLite file in the writable folder,
 * each record being one row with its list packed into a text column. The query, insert and update
 * methods share one route: take m_mutex, prepare (which opens the file), bind, step, then finish,
 * which closes it again. The connection and current statement live in m_db and m_stmt between
 * those steps, so the steps must run in that order. init creates the tables those statements need,
 * after setting aside a file that SQLite cannot read as a database.
 */
#include "data/DBHelper.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "app/StringUtils.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

const char* const kFileName = "GameData.db";
const char* const kAwardTable = "awardTask";
const char* const kPieceTable = "PieceConfig";
// The only key is the row id, so nothing stops two rows from holding the same starID and
// tollgateIndex. Inserting a position twice adds a second row, and an update then changes both.
const char* const kCreateAward =
    "create table awardTask(_id INTEGER PRIMARY KEY AUTOINCREMENT, starID INTEGER, tollgateIndex INTEGER, "
    "taskinfos TEXT)";
const char* const kCreatePiece =
    "create table PieceConfig(_id INTEGER PRIMARY KEY AUTOINCREMENT, starID INTEGER, tollgateIndex INTEGER, piece "
    "TEXT)";
// the table name is a bound parameter, never pasted into the statement
const char* const kTableExists = "select count(type) from sqlite_master where type='table' and name =?";
const char* const kQueryAward = "select taskinfos from awardTask where  starID=? and tollgateIndex=?";
const char* const kQueryAllAward = "select starID,tollgateIndex,taskinfos from awardTask";
const char* const kInsertAward = "insert into awardTask(starID,tollgateIndex,taskinfos) values (?,?,?)";
// The placeholders run in a different order from the insert: the text is parameter 1 here but
// parameter 3 there, and the bind calls must follow suit.
const char* const kUpdateAward = "update awardTask set taskinfos=? where starID=? and tollgateIndex=?";
const char* const kQueryPiece = "select piece from PieceConfig where  starID=? and tollgateIndex=?";
const char* const kInsertPiece = "insert into PieceConfig(starID,tollgateIndex,piece) values (?,?,?)";
const char* const kUpdatePiece = "update PieceConfig set piece=? where starID=? and tollgateIndex=?";

// NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use m_db at
// the same time; the record methods hold m_mutex for that.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;  // 32774

// A NULL column gives a null pointer, which std::string cannot be built from, so it becomes an
// empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

DBHelper::~DBHelper() { closeDB(); }

std::string DBHelper::getSavePath() const { return engine::FileUtils::getInstance()->getWritablePath() + kFileName; }

// Does nothing when a connection is already open, so init and prepare can both call it freely.
bool DBHelper::initDB() {
    if (m_db) return true;
    m_resultCode = sqlite3_open_v2(getSavePath().c_str(), &m_db, kOpenFlags, nullptr);
    if (m_resultCode != SQLITE_OK) {
        engine::log("open database,errcode:%d ,reason:%s", m_resultCode, m_db ? sqlite3_errmsg(m_db) : "no memory");
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        // The error text belongs to that handle, so it is logged first.
        closeDB();
        return false;
    }
    return true;
}

void DBHelper::closeDB() {
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

// failFormat must take an int and then a string. On failure m_stmt stays null, which turns the
// bind calls and stepWrite into no-ops, and the caller must still call finish to close the
// connection.
bool DBHelper::prepare(const char* sql, const char* failFormat) {
    m_sql = sql;
    m_stmt = nullptr;
    if (!initDB()) return false;
    m_resultCode = sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr);
    if (m_resultCode != SQLITE_OK) {
        engine::log(failFormat, m_resultCode, sqlite3_errmsg(m_db));
        m_stmt = nullptr;
        return false;
    }
    return true;
}

void DBHelper::bindText(int index, const std::string& text) {
    // Indexes count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, needed because
    // callers pass temporary strings that are gone before the statement is stepped.
    if (m_stmt) sqlite3_bind_text(m_stmt, index, text.c_str(), -1, SQLITE_TRANSIENT);
}

void DBHelper::bindInt(int index, int value) {
    if (m_stmt) sqlite3_bind_int(m_stmt, index, value);
}

void DBHelper::stepWrite(const char* failFormat) {
    if (!m_stmt) return;
    m_resultCode = sqlite3_step(m_stmt);
    // SQLITE_DONE means the statement ran, not that a row changed: an update for a position with
    // no row also ends here without a log line.
    if (m_resultCode != SQLITE_DONE) engine::log(failFormat, m_resultCode, sqlite3_errmsg(m_db));
}

void DBHelper::finish() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // The statement has to be finalized before closeDB, since sqlite3_close refuses to close a
        // connection that still has one.
        sqlite3_finalize(m_stmt);
    }
    m_stmt = nullptr;
    closeDB();
}

// ---------------------------------------------------------------- tables

bool DBHelper::tableIsExist(const std::string& name) {
    if (!m_db) return false;
    // Uses a local statement, leaving m_stmt alone.
    sqlite3_stmt* stmt = nullptr;
    m_resultCode = sqlite3_prepare_v2(m_db, kTableExists, -1, &stmt, nullptr);
    if (m_resultCode != SQLITE_OK) {
        engine::log("table exists,errcode:%d ,reason:%s", m_resultCode, sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    bool exists = false;
    m_resultCode = sqlite3_step(stmt);
    if (m_resultCode == SQLITE_ROW) {
        const std::string count = columnText(stmt, 0);
        // The count is read as text, so a first character other than '0' means at least one table
        // has that name.
        exists = !count.empty() && count[0] != '0';
    }
    sqlite3_finalize(stmt);
    return exists;
}

// The create statements have no "if not exists" and would fail on an existing table, hence the
// check first.
void DBHelper::createTable(const std::string& sql, const std::string& name) {
    if (tableIsExist(name)) return;
    m_resultCode = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &m_errMsg);
    if (m_resultCode != SQLITE_OK) {
        engine::log("create table %s,errcode:%d ,reason:%s", name.c_str(), m_resultCode,
                    m_errMsg ? m_errMsg : "");
    }
    // SQLite allocates the message, so it must be released with sqlite3_free, which accepts null
    // when there was no error.
    sqlite3_free(m_errMsg);
    m_errMsg = nullptr;
}

bool DBHelper::fileIsDatabase() {
    // reading the schema is the first thing that touches the file's pages
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "select count(*) from sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // Only these two codes condemn the file. Other errors, such as a locked database, count as a
    // database, so a passing fault does not get the player's records moved aside. A new, empty
    // file passes too.
    return rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT;
}

void DBHelper::init() {
    if (!initDB()) return;
    if (!fileIsDatabase()) {
        // The connection is released before the rename, as some platforms refuse to rename an open
        // file.
        closeDB();
        const std::string path = getSavePath();
        bool moved = false;
        // Looks for the first backup name not in use, so earlier backups are kept: if .bad1
        // exists, the file becomes .bad2. The rename is tried once, on that name, and the loop
        // ends whether or not it worked.
        for (int n = 1; n < 1000 && !moved; ++n) {
            const std::string backup = path + ".bad" + std::to_string(n);
            if (FILE* f = std::fopen(backup.c_str(), "rb")) {
                std::fclose(f);
                continue;
            }
            moved = std::rename(path.c_str(), backup.c_str()) == 0;
            if (moved) {
                engine::log("DBHelper: [%s] is not a database; kept it as [%s] and started a fresh one",
                            path.c_str(), backup.c_str());
            }
            break;
        }
        if (!moved) {
            engine::log("DBHelper: [%s] is not a database and cannot be moved aside; records are not kept",
                        path.c_str());
            return;
        }
        // With the old file moved away, this open creates an empty one at the same path.
        if (!initDB()) return;
    }
    createTable(kCreateAward, kAwardTable);
    createTable(kCreatePiece, kPieceTable);
    closeDB();
}

// ---------------------------------------------------------------- awarded tasks

std::set<GameTaskInfo> DBHelper::queryAwardTask(const TollgatePosition& position) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<GameTaskInfo> tasks;
    if (prepare(kQueryAward, "query data,errcode:%d ,reason:%s\n")) {
        bindInt(1, position.starID);
        bindInt(2, position.tollgateIndex);
        m_resultCode = sqlite3_step(m_stmt);
        // Only the first matching row is read; no row leaves the set empty, the same result as a
        // failed query.
        if (m_resultCode == SQLITE_ROW) tasks = strToTaskInfos(columnText(m_stmt, 0));
    }
    finish();
    return tasks;
}

std::map<TollgatePosition, std::set<GameTaskInfo>> DBHelper::queryAwardTask() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<TollgatePosition, std::set<GameTaskInfo>> all;
    if (prepare(kQueryAllAward, "query all data,errcode:%d,reason:%s\n")) {
        while ((m_resultCode = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            const TollgatePosition position(sqlite3_column_int(m_stmt, 0), sqlite3_column_int(m_stmt, 1));
            // emplace keeps the entry already there, so if a position has several rows the first
            // one returned wins.
            all.emplace(position, strToTaskInfos(columnText(m_stmt, 2)));
        }
    }
    finish();
    return all;
}

void DBHelper::insertAwardTask(const TollgatePosition& position, const std::set<GameTaskInfo>& tasks) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (prepare(kInsertAward, "insert awardTask,errcode:%d ,reason:%s\n")) {
        bindInt(1, position.starID);
        bindInt(2, position.tollgateIndex);
        bindText(3, taskInfoToStr(tasks));
        stepWrite("insert awardTask,errcode:%d ,reason:%s\n");
    }
    finish();
}

void DBHelper::updateAwardTask(const TollgatePosition& position, const std::set<GameTaskInfo>& tasks) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (prepare(kUpdateAward, "update,errcode:%d ,reason:%s\n")) {
        bindText(1, taskInfoToStr(tasks));
        bindInt(2, position.starID);
        bindInt(3, position.tollgateIndex);
        stepWrite("update awardTask,errcode:%d ,reason:%s\n");
    }
    finish();
}

// ---------------------------------------------------------------- hero pieces

std::vector<GameItem> DBHelper::queryHeroPiece(const TollgatePosition& position) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<GameItem> pieces;
    if (prepare(kQueryPiece, "query data,errcode:%d ,reason:%s\n")) {
        bindInt(1, position.starID);
        bindInt(2, position.tollgateIndex);
        m_resultCode = sqlite3_step(m_stmt);
        if (m_resultCode == SQLITE_ROW) pieces = strToPieceList(columnText(m_stmt, 0));
    }
    finish();
    return pieces;
}

void DBHelper::insertHeroPiece(const TollgatePosition& position, GameItem piece) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (prepare(kInsertPiece, "insert PieceConfig,errcode:%d ,reason:%s\n")) {
        bindInt(1, position.starID);
        bindInt(2, position.tollgateIndex);
        // A single number is already a valid one-item list for strToPieceList.
        bindText(3, intToString(piece));
        stepWrite("insert PieceConfig,errcode:%d ,reason:%s\n");
    }
    finish();
}

// Replaces the whole stored list, so the caller must pass the earlier pieces along with the new
// one.
void DBHelper::updateHeroPiece(const TollgatePosition& position, const std::vector<GameItem>& pieces) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (prepare(kUpdatePiece, "update,errcode:%d ,reason:%s\n")) {
        bindText(1, pieceListToStr(pieces));
        bindInt(2, position.starID);
        bindInt(3, position.tollgateIndex);
        stepWrite("PieceConfig,errcode:%d,reason:%s\n");
    }
    finish();
}

// ---------------------------------------------------------------- texts

std::string DBHelper::taskInfoToStr(const std::set<GameTaskInfo>& tasks) {
    std::string text;
    for (const GameTaskInfo& task : tasks) {
        if (!text.empty()) text += "|";
        text += intToString(task.id) + ":";
        for (size_t i = 0; i < task.args.size(); ++i) {
            if (i) text += ",";
            text += intToString(task.args[i]);
        }
    }
    return text;
}

std::set<GameTaskInfo> DBHelper::strToTaskInfos(const std::string& text) {
    std::set<GameTaskInfo> tasks;
    if (text.empty()) return tasks;
    for (const std::string& piece : splits(text, "|")) {
        const std::vector<std::string> parts = splits(piece, ":");
        // A piece without exactly an id part and an argument part is skipped, and the rest are
        // still read: "3:10,20|5" yields task 3 alone.
        if (parts.size() != 2) continue;
        GameTaskInfo task;
        task.id = xmltable::toInt(parts[0].c_str());
        for (const std::string& arg : splits(parts[1], ",")) task.args.push_back(xmltable::toInt(arg.c_str()));
        tasks.insert(std::move(task));
    }
    return tasks;
}

// Keeps order and duplicates: 4, 4, 9 becomes "4,4,9".
std::string DBHelper::pieceListToStr(const std::vector<GameItem>& pieces) {
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) text += ",";
        text += intToString(pieces[i]);
    }
    return text;
}

std::vector<GameItem> DBHelper::strToPieceList(const std::string& text) {
    std::vector<GameItem> pieces;
    if (text.empty()) return pieces;
    for (const std::string& piece : splits(text, ",")) pieces.push_back(xmltable::toInt(piece.c_str()));
    return pieces;
}
