// Checks the shipped content as the game reads it: every table is loaded
// through the game's own loaders (GameConfig, XMLData, the shared table
// reader) from the asset tree the file utilities point at, in Chinese (the
// plain files) and in English ("english/" first in the search paths and the
// language folder "en_US", as on an English device).
//
// It reports every problem with its file and record:
// - cross-references the game follows today: the monsters, weapons, skills,
//   tasks, pets and skins the levels and tables name, the monster, role and
//   pet armature files, the weapon pictures, the drop pictures of every item
//   a level drops or awards, the pets' bullet pictures and animation packs;
// - the art, through AssetChecker: every layout, sprite sheet, bitmap font,
//   armature export, particle system and animation pack of the tree, and
//   the sounds and effect armatures the code names in one place;
// - every text in both languages: task texts rendered with each level's
//   arguments (nothing empty, no "?", "%s", "%d" or "nil" left, the numbers
//   and names the judging uses shown, no comparison the judging does not
//   make), names and descriptions, tips; no Chinese left in English tables,
//   and English copies that match the Chinese ones in everything but texts;
// - reachability for a player who plays every level once, in order, and
//   buys each weapon and pet as soon as the role level and the guaranteed
//   awards allow: the role levels the locks ask for, every weapon, pet, skin
//   and skill obtainable, hero-piece budgets at least what each skin needs;
// - the economy's shape: bought weapons beat the free one at every level,
//   a dearer weapon is the stronger within its currency, upgrades cost more
//   at each step;
// - tasks that can be met in their level with what the player owns by then,
//   and no awards where no win screen pays them (gift levels, and the tasks
//   that are never met).
//
// It replaces GameConfig's and XMLData's tables (and resets the weapon
// levels) and leaves the search paths and the language as it found them: run
// it in a process or a test of its own.
#pragma once

#include <string>
#include <vector>

struct ContentProblem {
    std::string file;    // the asset, e.g. "xml/tollgateData/tollgateid_1_5.xml"
    std::string record;  // the row, e.g. "task 5" or "weapon 2"
    std::string message;
};

class ContentChecker {
public:
    std::vector<ContentProblem> check();

    // "file [record]: message"
    static std::string describe(const ContentProblem& problem);

    // vornpaw --check-content: checks the current asset tree with the saves
    // in a scratch folder (the player's are not touched), prints every
    // problem and a summary; 0 when there is none, 1 otherwise.
    static int runCommand();

private:
    struct Impl;
};
