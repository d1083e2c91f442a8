/*
 * Keeps a payment and the record of the tasks it paid for from drifting apart. settle runs the
 * payment and stores the list of newly paid tasks as text in one batch, then flushPending moves
 * that list into the task award file and empties it. If the game stops in between, the text is
 * still there: awardedTasks counts it as paid, and the next settlement moves it on.
 */
#include "battle/gameover/SettlementLedger.h"

#include <cstdlib>

#include "app/StringUtils.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"

using PendingList = std::vector<std::pair<TollgatePosition, std::set<GameTaskInfo>>>;

namespace {
bool readInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" passes, "12a" does not. Values too large for a long
    // are clamped by strtol and then fail the range check.
    if (!end || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

std::string SettlementLedger::pendingToText(const PendingList& list) {
    std::string text;
    for (const auto& [position, tasks] : list) {
        if (tasks.empty()) continue;
        if (!text.empty()) text += "#";
        // Tasks of star 2, level 7 are written as "2.7@" and the task text, with "#" between
        // entries.
        text += std::to_string(position.starID) + "." + std::to_string(position.tollgateIndex) + "@" +
                DBHelper::taskInfoToStr(tasks);
    }
    return text;
}

PendingList SettlementLedger::textToPending(const std::string& text) {
    PendingList list;
    if (text.empty()) return list;
    for (const std::string& entry : splits(text, "#")) {
        if (entry.empty()) continue;
        const size_t at = entry.find('@');
        const size_t dot = entry.find('.');
        int star = 0, level = 0;
        // In "2.7@..." the dot is at 1 and the @ at 3, so the level is the one character from 2. A
        // dot behind the @ is refused, as the length would wrap around.
        if (at == std::string::npos || dot == std::string::npos || dot > at ||
            !readInt(entry.substr(0, dot), star) || !readInt(entry.substr(dot + 1, at - dot - 1), level)) {
            engine::log("SettlementLedger: unreadable task record entry [%s] skipped", entry.c_str());
            continue;
        }
        std::set<GameTaskInfo> tasks = DBHelper::strToTaskInfos(entry.substr(at + 1));
        if (!tasks.empty()) list.emplace_back(TollgatePosition(star, level), std::move(tasks));
    }
    return list;
}

PendingList SettlementLedger::readPending() {
    return textToPending(GameConfig::getStringForKey(GameData::getInstance(), kPendingKey));
}

std::set<GameTaskInfo> SettlementLedger::awardedTasks(const TollgatePosition& position) {
    std::set<GameTaskInfo> done = GameConfig::getInstance()->getAwardTaskInfo(position);
    for (const auto& [where, tasks] : readPending())
        if (where == position) done.insert(tasks.begin(), tasks.end());
    return done;
}

void SettlementLedger::flushPending() {
    const PendingList list = readPending();
    if (list.empty()) return;
    GameConfig* config = GameConfig::getInstance();
    for (const auto& [position, tasks] : list)
        for (const GameTaskInfo& task : tasks) config->addAwardTaskID(position, task, false);
    // every level of the map is written, the listed ones among them
    config->saveTaskAwardToFile();
    // Emptied last, so a stop before this line leaves the records to be written again.
    GameConfig::setStringForKey(GameData::getInstance(), kPendingKey, "");
}

void SettlementLedger::settle(const TollgatePosition& position, const std::vector<GameTaskInfo>& newTasks,
                              const std::function<void()>& pay) {
    // what an earlier settlement left listed goes first, so the list below
    // only ever holds this battle's records and the earlier ones
    PendingList list = readPending();
    std::set<GameTaskInfo> fresh(newTasks.begin(), newTasks.end());
    if (!fresh.empty()) list.emplace_back(position, fresh);
    {
        GameData::Batch batch;
        if (pay) pay();
        GameConfig::setStringForKey(GameData::getInstance(), kPendingKey, pendingToText(list).c_str());
    }
    if (!list.empty()) flushPending();
}
