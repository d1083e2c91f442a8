// How the outcome of a battle is written: exactly once, whatever moment the
// process is killed at.
//
// The outcome touches two files: the save store ("GameData.udat": stars,
// items, the frontier, the mint, the tutorial step) and the records database
// ("GameData.db": which tasks of a level have paid their awards). The order:
//
// 1. Everything for the save store, together with the list of task records
//    still to be written to the database (save key "vq7smr0kpendtsk0a"), goes
//    into one batch of the save store: one file replacement. Killed before
//    it, nothing of the battle was paid; after it, all of it was.
// 2. The task records are written to the database (adding a record that is
//    there already changes nothing).
// 3. The list of records still to be written is emptied (a second save).
//
// A level's awarded tasks are those of the database plus those still listed
// in the save store, so a kill between 1 and 3 cannot pay a task twice; the
// next settlement (or the start of a battle, `flushPending`) writes what is
// still listed and empties the list.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/GameRecords.h"

class SettlementLedger {
public:
    static constexpr const char* kPendingKey = "vq7smr0kpendtsk0a";  // SaveKeys::SettlementPending

    // Runs pay (the save-store writes of one outcome) inside one save-store
    // batch that also lists newTasks as records to be written, then writes
    // them to the database and empties the list.
    static void settle(const TollgatePosition& position, const std::vector<GameTaskInfo>& newTasks,
                       const std::function<void()>& pay);

    // The tasks of that level that have paid their awards: the database's
    // and those still listed.
    static std::set<GameTaskInfo> awardedTasks(const TollgatePosition& position);

    // Writes the listed records to the database and empties the list.
    static void flushPending();

    // The list as stored: "star.level@task-set" entries joined by "#"
    // (task sets in the database's text form). Entries that do not read are
    // skipped with a log line.
    static std::vector<std::pair<TollgatePosition, std::set<GameTaskInfo>>> readPending();
    static std::string pendingToText(const std::vector<std::pair<TollgatePosition, std::set<GameTaskInfo>>>& list);
    static std::vector<std::pair<TollgatePosition, std::set<GameTaskInfo>>> textToPending(const std::string& text);
};
