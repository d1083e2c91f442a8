/*
 * Writes a run of the game to a file, so that it can be played back and compared. start() writes a
 * header with the seed, the options and the save files, then hooks into the input dispatcher, the
 * clock and the scheduler. From then on inputs and clock readings are written as they happen, and
 * at regular frames onFrameEnd() adds a check, a snapshot of scene, battle and save boiled down to
 * short digests. finish() removes the hooks, writes the end line and closes the file. An open
 * m_file is what marks a recording as running.
 */
#include "Recorder.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "ScriptRunner.h"
#include "app/GameClock.h"
#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/entity/Entity.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Scene.h"

namespace {

// 64-bit FNV-1a: enough to tell two states apart, quick, the same everywhere
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashing the closing zero keeps neighbouring strings apart: "ab" then "c" feeds other bytes
    // than "a" then "bc".
    void add(const std::string& s) { add(s.data(), s.size() + 1); }  // with the end
    void add(int64_t v) { add(&v, sizeof v); }
    // Gives the last digits of the 16-digit, zero-padded number, so hex(8) is the low 32 bits.
    // digits must lie between 0 and 16, or the start position falls outside the text.
    std::string hex(int digits) const {
        char text[24];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return std::string(text).substr(16 - static_cast<size_t>(digits));
    }
};

// a hundredth of a point: finer than anything seen, coarser than noise
int64_t rounded(float v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * 100.0)); }

std::string fixed2(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// Gives the number of entities, a colon and eight hex digits over type, position and health. The
// entities are hashed in list order, so the same ones in another order give another digest.
std::string digestOf(const BattleWorld::EntityList& list) {
    Digest d;
    size_t count = 0;
    for (const engine::RefPtr<Entity>& e : list) {
        // Empty slots are neither counted nor hashed, so the count can be smaller than the list.
        if (!e) continue;
        ++count;
        const engine::Vec2 at = e->getWorldPosition();
        d.add(static_cast<int64_t>(e->getMyType()));
        d.add(rounded(at.x));
        d.add(rounded(at.y));
        d.add(static_cast<int64_t>(e->getiHP()));
    }
    return std::to_string(count) + ":" + d.hex(8);
}

// False means the file could not be opened, and bytes is then left as it was. An empty file is a
// success with empty bytes.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

// The names of the named nodes on screen (visible, under visible parents),
// sorted (the order of siblings of one z-order is the drawing's business): a
// layer or dialog opened or closed shows here at once, also where nothing
// else of the check moves (a video playing, a panel over the map).
std::string screenDigest(const engine::Node* root) {
    std::vector<std::string> names;
    std::vector<const engine::Node*> open;
    if (root) open.push_back(root);
    while (!open.empty()) {
        const engine::Node* node = open.back();
        open.pop_back();
        // Skipping the node before its children are pushed drops the whole hidden subtree, even
        // children that are marked visible themselves.
        if (!node->isVisible()) continue;
        if (!node->getName().empty()) names.push_back(node->getName());
        for (const engine::Node* child : node->getChildren()) open.push_back(child);
    }
    std::sort(names.begin(), names.end());
    Digest d;
    for (const std::string& name : names) d.add(name);
    return std::to_string(names.size()) + ":" + d.hex(8);
}

// What the save database holds, table by table in name order, row by row in
// the order they were written: the file's bytes may differ for the same rows
// (free pages, the change counter). "-" when there is no database.
std::string databaseDigest(const std::string& path) {
    // The error code variant returns false instead of throwing when the path cannot be examined.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "-";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well; closing a null one does nothing.
        sqlite3_close(db);
        return "unreadable";
    }
    Digest d;
    size_t rows = 0;
    bool readable = true;
    // Runs one query and passes its rows to the callback. Failures do not stop the caller; they
    // clear readable, which is looked at once at the end.
    auto each = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            readable = false;
            return;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
        // The loop also ends on errors such as a locked database. Without this test a partly read
        // table would pass for a complete one.
        if (step != SQLITE_DONE) readable = false;
        // sqlite3_close refuses to close a connection that still has unfinished statements, so
        // each one is finalized here.
        sqlite3_finalize(stmt);
    };
    std::vector<std::string> tables;
    each("select name from sqlite_master where type='table' order by name", [&](sqlite3_stmt* stmt) {
        const unsigned char* name = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement and is gone after the next step, so it is copied.
        if (name) tables.emplace_back(reinterpret_cast<const char*>(name));
    });
    for (const std::string& table : tables) {
        d.add(table);
        // the name as a quoted identifier (a quote in it doubled)
        std::string quoted = "\"";
        for (char ch : table) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        quoted += "\"";
        each("select * from " + quoted + " order by rowid", [&](sqlite3_stmt* stmt) {
            ++rows;
            const int columns = sqlite3_column_count(stmt);
            d.add(static_cast<int64_t>(columns));
            for (int i = 0; i < columns; ++i) {
                // The type is hashed because NULL and an empty string both add an empty text
                // below. It has to be read first: fetching the text may convert the value, after
                // which SQLite leaves the reported type undefined.
                d.add(static_cast<int64_t>(sqlite3_column_type(stmt, i)));
                const unsigned char* text = sqlite3_column_text(stmt, i);
                d.add(text ? std::string(reinterpret_cast<const char*>(text)) : std::string());
            }
        });
    }
    sqlite3_close(db);
    // The rows hashed so far are thrown away, since a digest of part of the data would look like a
    // real difference.
    if (!readable) return "unreadable";
    return std::to_string(rows) + ":" + d.hex(8);
}

}  // namespace

Recorder::~Recorder() { finish(); }

// Hashes names and contents of the files under the xml folder. The result is kept per asset root
// for the life of the process, so tables edited later do not change it.
std::string Recorder::contentDigest(const std::string& assetRoot) {
    static std::map<std::string, std::string> known;
    if (auto it = known.find(assetRoot); it != known.end()) return it->second;
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const fs::path tables = fs::path(assetRoot) / "xml";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(tables, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), tables, ec).generic_string());
    // Directory iteration has no fixed order; without sorting, the same files could give different
    // digests.
    std::sort(files.begin(), files.end());
    Digest d;
    for (const std::string& name : files) {
        std::string bytes;
        readFile((tables / name).string(), bytes);
        d.add(name);
        d.add(bytes);
    }
    if (files.empty()) engine::log("recording: no tables under %s; the content digest covers nothing", tables.string().c_str());
    return known[assetRoot] = d.hex(16);
}

// Names are appended straight to dataDir, so it has to end in a slash. A file that cannot be read
// still gets an entry, marked as not present.
std::vector<Recording::SaveFile> Recorder::readSaves(const std::string& dataDir) {
    std::vector<Recording::SaveFile> saves;
    for (const std::string& name : Recording::saveFileNames()) {
        Recording::SaveFile s;
        s.name = name;
        s.present = readFile(dataDir + name, s.bytes);
        saves.push_back(std::move(s));
    }
    return saves;
}

// An empty result means no battle or one still undecided; onFrameEnd() then keeps the outcome it
// saw before.
std::string Recorder::battleOutcome() {
    GamingScene* battle = GameGlobal::getInstance()->getGamingScene();
    if (!battle) return "";
    // the battle leaves the scene as it ends: its countdown tells the end
    switch (battle->getGameState()) {
        case GameState::WinDelay:
        case GameState::Win: return "win";
        case GameState::LoseDelay:
        case GameState::Lose: return "lose";
        default: return "";
    }
}

// Collects the named values of one check. dataDir needs its closing slash here too.
Recording::Check Recorder::snapshot(uint64_t frame, const std::string& dataDir) {
    Recording::Check c;
    c.frame = frame;
    const std::string scene = ScriptRunner::currentSceneName();
    c.fields.emplace_back("scene", scene.empty() ? "-" : scene);
    c.fields.emplace_back("screen", screenDigest(engine::Director::getInstance()->getRunningScene()));
    if (GamingScene* battle = GameGlobal::getInstance()->getGamingScene()) {
        c.fields.emplace_back("state", std::to_string(static_cast<int>(battle->getGameState())));
        c.fields.emplace_back("kills", std::to_string(battle->getMonsterShot()));
        if (FightRole* cat = battle->getRole()) {
            const engine::Vec2 at = cat->getWorldPosition();
            c.fields.emplace_back("cat", std::to_string(cat->getiHP()) + "@" + fixed2(at.x) + "," + fixed2(at.y));
        } else {
            c.fields.emplace_back("cat", "-");
        }
        c.fields.emplace_back("enemies", digestOf(battle->getEnemyList()));
        c.fields.emplace_back("shots", digestOf(battle->getPlayerBulletList()));
        c.fields.emplace_back("enemy-shots", digestOf(battle->getMonsterBulletList()));
        c.fields.emplace_back("drops", digestOf(battle->getBonusList()));
        c.fields.emplace_back("pets", digestOf(battle->getPetList()));
    } else {
        // Outside a battle this one field stands in for the whole battle group, so checks differ
        // in their number of fields.
        c.fields.emplace_back("state", "-");
    }
    // the save's values as the store reads them (the file's cipher text may
    // differ for the same values), and the settings file as it is
    Digest save;
    std::string bytes, plain;
    if (readFile(dataDir + "GameData.udat", bytes)) {
        // Text that cannot be decoded is hashed as raw bytes, so a damaged save still shows up in
        // the check.
        if (!GameData::decodeFileText(bytes, plain)) plain = bytes;
        save.add(plain);
    }
    if (readFile(dataDir + "UserDefault.xml", bytes)) save.add(bytes);
    c.fields.emplace_back("save", save.hex(8));
    c.fields.emplace_back("db", databaseDigest(dataDir + "GameData.db"));
    return c;
}

bool Recorder::start(const std::string& path, uint32_t seed,
                     const std::vector<std::pair<std::string, std::string>>& options, const std::string& dataDir,
                     int checkEvery) {
    // Ends a recording that is still running, so its file is closed and its hooks are gone before
    // new ones are set.
    finish();
    m_error.clear();
    m_dataDir = dataDir;
    if (!m_dataDir.empty() && m_dataDir.back() != '/') m_dataDir += '/';
    // onFrameEnd() divides by this value, so 0 or a negative number is raised to 1, a check on
    // every frame.
    m_checkEvery = std::max(1, checkEvery);
    m_outcome = "none";
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        m_error = "cannot write the recording " + path;
        return false;
    }
    const std::string assets = engine::FileUtils::getInstance()->getAssetRoot();
    // The header is written before the hooks are set, so it comes ahead of any input or clock line
    // and holds the saves as they are at this moment.
    write(Recording::headerLines(seed, contentDigest(assets), options, m_checkEvery, readSaves(m_dataDir)));
    std::fflush(m_file);

    engine::Director* director = engine::Director::getInstance();
    // The hooks capture this, so the recorder must stay at its address until finish() has removed
    // them; the destructor calls it for that reason.
    director->getEventDispatcher()->setInputObserver([this](const engine::InputRecord& record) {
        Recording::Input in;
        in.frame = engine::Director::getInstance()->getTotalFrames();
        in.inUpdate = m_inUpdate;
        in.record = record;
        write(Recording::inputLine(in));
    });
    GameClock::setReadingHook([this](int64_t reading) {
        write(Recording::clockLine({engine::Director::getInstance()->getTotalFrames(), reading}));
        // The reading goes back unchanged: recording notes the time the game sees without altering
        // it.
        return reading;
    });
    // input handed over between these two is handed over inside the update
    director->getScheduler()->scheduleUpdate(&m_firstKey, kFirstPriority, false, [this](float) { m_inUpdate = true; });
    // The addresses of m_firstKey and m_lastKey identify the two callbacks; finish() passes the
    // same ones to remove them.
    director->getScheduler()->scheduleUpdate(&m_lastKey, kLastPriority, false, [this](float) { onFrameEnd(); });
    return true;
}

void Recorder::onFrameEnd() {
    m_inUpdate = false;
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    // the last end seen (a lost battle may go on after a continue)
    if (const std::string now = battleOutcome(); !now.empty()) m_outcome = now;
    // With a spacing of 60 the checks fall on frames 60, 120 and so on. Flushing along with them
    // means that a crash loses little more than the lines since the last check.
    if (frame % static_cast<uint64_t>(m_checkEvery) == 0) {
        write(Recording::checkLine(snapshot(frame, m_dataDir)));
        std::fflush(m_file);
    }
}

// The mutex is not recursive, so this must not be called with m_writeMutex held. Lines that arrive
// after the file is closed are dropped.
void Recorder::write(const std::string& line) {
    // background work may read the clock while the frame writes
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_file) std::fwrite(line.data(), 1, line.size(), m_file);
}

void Recorder::finish() {
    // Makes a second call harmless, as when the destructor runs after an explicit finish().
    if (!m_file) return;
    // Asks for the director without creating one, since this may run while the program shuts down.
    // If it is gone, no end line is written.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        director->getEventDispatcher()->setInputObserver(nullptr);
        director->getScheduler()->unscheduleUpdate(&m_firstKey);
        director->getScheduler()->unscheduleUpdate(&m_lastKey);
        // Has to come before the lock below, because write() takes the same mutex.
        write(Recording::endLine(director->getTotalFrames(), m_outcome));
    }
    GameClock::setReadingHook(nullptr);
    std::lock_guard<std::mutex> lock(m_writeMutex);
    std::fclose(m_file);
    // Cleared under the lock, so a clock reading on another thread sees either the open file or
    // none, not a closed one.
    m_file = nullptr;
}
