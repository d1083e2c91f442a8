/*
 * Cross-checks the game's XML tables, texts, pictures and armatures against the rules the game
 * judges and pays by, and gathers each mismatch as a problem record. ContentChecker::check builds
 * an Impl, whose run drives everything: a pass over the plain Chinese files, then one with the
 * English copies searched first, and at the end a comparison of the two. The checks read shared
 * singletons that each loadTables call refills, so search paths and language must be set before
 * loading, and the Chinese snapshot taken before the English load. Levels are read once, in the
 * first pass, and reused in the second. runCommand wraps this for the command line, with saves
 * redirected to a scratch folder.
 */
#include "data/ContentChecker.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <unistd.h>

#include "app/StringUtils.h"
#include "data/AssetChecker.h"
#include "data/CatSkin.h"
#include "data/StarData.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/GameGuideInfo.h"
#include "data/XMLData.h"
#include "data/XmlTable.h"
#include "engine/platform/FileUtils.h"
#include "screens/main/ScreenTexts.h"
#include "services/GameArmatures.h"
#include "services/GamePacks.h"
#include "services/GameSounds.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

namespace {

// What the battle's judging does with each kind of task (the texts must say
// no more and no less).
enum class Judging {
    Unknown,
    MetAlways,       // 1: met from the start, whatever health is left
    MetAtCount,      // 2, 8, 9: met once the count is reached
    MetWhileOnly,    // 3: holds while every shot is the named weapon's
    NeverReported,   // 4: nothing reports it
    MetAtFirstKill,  // 5, 6: the first matching kill meets it
    MetWithinTime,   // 7: met while the seconds are not used up
    LostAtCount,     // 10, 12: the level is lost once the number is reached
    NoReload,        // 11: manual reloading is off
};

// Single source for how a task kind is treated: canBeMet decides from it whether awards count as
// paid, and forbiddenPhrases which wordings are wrong. A new kind has to be added here, and also
// to the range checks and switches in checkTaskRules and checkTaskText, which stop at 12.
Judging judgingOf(int kind) {
    switch (kind) {
        case 1: return Judging::MetAlways;
        case 2: case 8: case 9: return Judging::MetAtCount;
        case 3: return Judging::MetWhileOnly;
        case 4: return Judging::NeverReported;
        case 5: case 6: return Judging::MetAtFirstKill;
        case 7: return Judging::MetWithinTime;
        case 10: case 12: return Judging::LostAtCount;
        case 11: return Judging::NoReload;
        default: return Judging::Unknown;
    }
}

// Whether a task of this kind can ever read as met (and so pay its awards).
bool canBeMet(int kind) {
    // Of the known kinds this leaves out 4, 10, 11 and 12. checkTaskRules reports awards on those,
    // and walkCampaign does not bank them.
    const Judging j = judgingOf(kind);
    return j == Judging::MetAlways || j == Judging::MetAtCount || j == Judging::MetWhileOnly ||
           j == Judging::MetAtFirstKill || j == Judging::MetWithinTime;
}

// Comparisons a text must not make, by judging: a task met at a count is
// not "at most" that count; a level lost at a number is not lost only
// "more than" that number.
const std::vector<std::string>& forbiddenPhrases(Judging judging) {
    // Static lists, so the returned reference stays valid after the call. Each list mixes English
    // and Chinese phrases because the same lookup serves both language passes.
    static const std::vector<std::string> none;
    static const std::vector<std::string> atLeast = {"at most", "no more than", "fewer than", "less than",
                                                     "up to", "不超过", "至多", "最多", "少于", "不到"};
    // The trailing space in "over " keeps a longer word such as "overall" from matching. The
    // search is case-sensitive.
    static const std::vector<std::string> lostAt = {"more than", "over ", "exceed", "超过", "多于"};
    switch (judging) {
        case Judging::MetAtCount:
        case Judging::MetAtFirstKill: return atLeast;
        case Judging::LostAtCount: return lostAt;
        default: return none;
    }
}

// Item ids that do something when dropped, awarded, sold or given. An id not listed, such as 0, 2,
// 6 or 12, is reported wherever a table names it.
bool knownItem(int item) {
    switch (item) {
        case 1: case 3: case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 13: return true;
        default: return false;
    }
}

// Item kinds that the player's stock counts (the skills' items).
int skillItem(int skillType) {
    // The order is not regular: skill type 1 is item 10, type 2 is item 11 and type 3 is item 9.
    // Another type gives 0, which knownItem refuses.
    switch (skillType) {
        case 1: return 10;
        case 2: return 11;
        case 3: return 9;
        default: return 0;
    }
}

// Used only to word messages about prices; 3 and 4 are also the two price types that weapons and
// pets may use.
const char* itemName(int item) {
    switch (item) {
        case 3: return "fish";
        case 4: return "gold";
        default: return "items";
    }
}

// Whether a UTF-8 text has a Chinese (or full-width) character.
bool hasChinese(const std::string& text) {
    // Decodes one character per round and steps by its byte length n. Each branch tests that the
    // following bytes exist before reading them, so a sequence cut off at the end of the text is
    // not read past its end.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned cp = c;
        size_t n = 1;
        if (c >= 0xf0 && i + 3 < text.size()) {
            // Nothing encoded properly in four bytes falls in the ranges below, since such code
            // points start at 0x10000. The branch is needed so that the character is stepped over
            // as a whole.
            cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3fu) << 12) | ((text[i + 2] & 0x3fu) << 6) | (text[i + 3] & 0x3fu);
            n = 4;
        } else if (c >= 0xe0 && i + 2 < text.size()) {
            // For example the bytes E4 B8 8D give 0x4000 + 0xE00 + 0x0D = 0x4E0D, which lies in
            // the first range below, so the text counts as Chinese.
            cp = ((c & 0x0fu) << 12) | ((text[i + 1] & 0x3fu) << 6) | (text[i + 2] & 0x3fu);
            n = 3;
        } else if (c >= 0xc0 && i + 1 < text.size()) {
            cp = ((c & 0x1fu) << 6) | (text[i + 1] & 0x3fu);
            n = 2;
        }
        // The first range runs from the CJK radicals to the end of the unified ideographs and so
        // takes in CJK punctuation and kana too; the others are compatibility ideographs and
        // full-width or half-width forms. A full-width comma alone is therefore enough.
        if ((cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xff00 && cp <= 0xffef))
            return true;
        i += n;
    }
    return false;
}

// Star 2, level 5 gives "xml/tollgateData/tollgateid_2_5.xml". The name is used in reports;
// loading goes by star and level.
std::string levelFile(int star, int level) {
    char name[96];
    std::snprintf(name, sizeof(name), "xml/tollgateData/tollgateid_%d_%d.xml", star, level);
    return name;
}

// Builds the part of a report that tells which row is meant, for example "wave 3" or "pet 1".
std::string record(const char* kind, int id) { return std::string(kind) + " " + intToString(id); }

// Keeps both the row position and the sid, because pets are looked up by row: checkPets reports a
// row where the two differ, and walkCampaign identifies pets by index.
struct PetRow {
    int index = 0;
    int sid = 0;
    int priceType = 0;
    int price = 0;
    int needLv = 0;
    int atkType = 0;
    std::string name;
    std::string styleIcon;
    std::string desc;
};

// The pet table, read with the game's table rules (rows from the first
// "sample" on, only the first three used).
std::vector<PetRow> loadPets() {
    // Reads through the current search paths, so run calls it once per pass and gets the English
    // rows the second time. An unreadable table gives an empty list, which checkPets reports.
    std::vector<PetRow> pets;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    int index = 0;
    for (tinyxml2::XMLElement* e = xmltable::firstRecord(xmltable::load("xml/pet.xml", doc), "sample");
         e && index < 3; e = e->NextSiblingElement(), ++index) {
        PetRow p;
        p.index = index;
        p.sid = xmltable::attrInt(e, "sid");
        p.priceType = xmltable::attrInt(e, "priceType");
        p.price = xmltable::attrInt(e, "price");
        p.needLv = xmltable::attrInt(e, "needLv");
        p.name = xmltable::attrStr(e, "name");
        p.atkType = xmltable::attrInt(e, "atkType");
        p.styleIcon = xmltable::attrStr(e, "styleIcon");
        p.desc = xmltable::attrStr(e, "desc");
        pets.push_back(p);
    }
    return pets;
}

// One level as the checker keeps it between the two language passes.
struct LevelData {
    // Holds its own copy of the level's configuration, because GameConfig keeps one current level
    // that the next load replaces.
    int star = 0;
    int level = 0;
    std::string file;
    TollgateConfig config;
};

// The texts and figures of one language pass, to compare the English copies
// with the Chinese ones.
struct Snapshot {
    // All maps are keyed by the row's id (pets by row position). The names and texts may differ
    // between the languages; the figures are joined into one string per row and must be equal.
    std::map<int, std::string> monsterNames;
    std::map<int, std::string> monsterFigures;
    std::map<int, std::string> weaponNames;
    std::map<int, std::string> weaponFigures;
    std::map<int, std::string> starNames;
    std::map<int, std::string> starFigures;
    std::map<int, std::string> petNames;
    std::map<int, std::string> petFigures;
    std::map<int, std::string> shopTexts;
    std::map<int, std::string> shopFigures;
    std::map<int, std::string> roleTexts;
    std::map<int, std::string> roleFigures;
    std::map<int, std::string> skillTexts;
    std::map<int, std::string> skillFigures;
    std::map<int, std::string> taskTexts;
    std::map<int, std::string> taskFigures;
    // For tips only the numbers are kept, the second map by game-over reason, so a difference
    // shows that a tip was added to one language alone.
    size_t tips = 0;
    std::map<int, size_t> overTips;
};

}  // namespace

// Carries the state of one whole check: the findings, the levels and the current language. The
// table data itself lives in the singletons it points to, so what a method sees depends on which
// pass loaded them last.
struct ContentChecker::Impl {
    // Must stay declared before art, which is built from it: members are initialised in the order
    // of their declaration.
    std::vector<ContentProblem> problems;
    GameConfig* config = GameConfig::getInstance();
    XMLData* data = XMLData::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<LevelData> levels;
    // Which pass is running. It selects the file names put in reports, the suffix on messages and
    // the checks that are left out the second time; it does not itself change where tables are
    // loaded from, which run does through search paths and language.
    bool english = false;
    AssetChecker art{problems};

    // Takes the language from the current pass, so a finding that shows up in both passes can be
    // told apart by its " (English)" ending.
    void report(const std::string& file, const std::string& rec, const std::string& message) {
        problems.push_back(ContentProblem{file, rec, english ? message + " (English)" : message});
    }

    // The name of a non-localised table as this pass finds it.
    std::string named(const std::string& file) const { return english ? "english/" + file : file; }
    // Like named, this only labels reports. The two differ in the folder: these tables have their
    // English copies under "en_US/", the others under "english/".
    std::string localised(const std::string& file) const { return english ? "en_US/" + file : file; }

    void loadTables() {
        // Refills the shared tables for the pass. Call it only after the search paths and the
        // language are set, and not while results of the previous pass are still to be read from
        // the singletons.
        data->init();
        config->addAllWeapon();
        config->addAllCatSkin();
        config->loadMonsterFile();
        config->loadExp();
        config->loadTaskFile();
        config->loadSkillConfig();
        config->loadSkillData();
        config->loadRoleFile();
        config->loadPetConfigFile();
        config->loadTips();
        config->loadGameOverTips();
    }

    void expectFile(const std::string& asset, const std::string& file, const std::string& rec, const char* what) {
        // An empty name counts as missing without a look at the disk, so a table cell left blank
        // is reported too.
        if (asset.empty() || !files->isFileExist(asset))
            report(file, rec, std::string("the ") + what + " \"" + asset + "\" is missing");
    }

    // A text as the player sees it: never empty, no placeholder left.
    // A line of free speech (`question` true) may ask: only its "%s" and
    // "%d" are left placeholders.
    void checkText(const std::string& file, const std::string& rec, const std::string& text, const char* what,
                   bool question = false) {
        // Stops here because the placeholder and language tests below have nothing to look at in
        // an empty text.
        if (text.empty()) {
            report(file, rec, std::string("the ") + what + " is empty");
            return;
        }
        // Each kind of placeholder is looked for once, so a text holding both "?" and "%d" gives
        // two reports. The question mark is tested because the task texts use it as the place for
        // a number or name; with question set, only that one test is dropped.
        for (const char* left : {"?", "%s", "%d"})
            if (!(question && left[0] == '?') && text.find(left) != std::string::npos)
                report(file, rec, std::string("the ") + what + " \"" + text + "\" still shows \"" + left + "\"");
        if (english && hasChinese(text)) report(file, rec, std::string("the ") + what + " \"" + text + "\" is Chinese");
    }

    // ---------------------------------------------------------------- levels

    void loadLevels() {
        // Fills levels in star order and then level order. walkCampaign plays them in exactly this
        // order, so it decides what the player can own by when.
        levels.clear();
        for (const auto& entry : data->getStarDataMap()) {
            const int star = entry.first;
            const int count = entry.second->getStageAllNum();
            // Levels are numbered from 1, so a star that counts 10 levels needs files 1 to 10.
            // Each gap is reported by itself and the loop goes on.
            for (int level = 1; level <= count; ++level) {
                LevelData l;
                l.star = star;
                l.level = level;
                l.file = levelFile(star, level);
                // Asked first with true to tell an absent file from one that is there but
                // unreadable or empty, which the second call below catches. The two get different
                // messages.
                if (!config->loadTollgateFile(star, level, true)) {
                    report("xml/stars.xml", record("star", star),
                           "counts " + intToString(count) + " levels but " + l.file + " is missing");
                    continue;
                }
                // The wave list is looked at only when the load succeeded; otherwise it could
                // still be that of the level before.
                if (!config->loadTollgateFile(star, level, false) || config->getTollgateConfig().waves.empty()) {
                    report(l.file, "level", "has no wave entries (empty or not readable)");
                    continue;
                }
                // Copied now, because loading the next level overwrites the shared configuration.
                l.config = config->getTollgateConfig();
                levels.push_back(std::move(l));
            }
        }
        // With no levels, the later loops over levels have nothing to examine and would stay
        // silent, so the empty case gets its own report.
        if (levels.empty()) report("xml/stars.xml", "stars", "no star has a level");
    }

    // Gift levels pay only what is picked up, so checkLevelRecords reports awards on them and
    // walkCampaign banks nothing from them.
    bool isGift(const LevelData& l) const { return l.config.type == 1; }

    // The entries of the level that the kind of monster counts for.
    int sent(const LevelData& l, const std::set<int>& types, int monsterID = 0) const {
        int n = 0;
        for (const auto& entry : l.config.waves) {
            const MonsterInfo& m = config->getMonster(entry.second.monsterID);
            // A monsterID of 0 means any monster of the given types; otherwise only entries of
            // that one monster count. With 5 entries of monster 7 and 3 of monster 9, both normal,
            // asking for 0 gives 8 and asking for 7 gives 5.
            if (monsterID != 0 && m.id != monsterID) continue;
            if (types.count(m.type)) ++n;
        }
        return n;
    }

    // Time from the first entry to the last one sent. The last entry's delay is left out because
    // nothing follows it: delays of 2, 3 and 5 seconds give 5, not 10. A single entry gives 0.
    float releaseTime(const LevelData& l) const {
        float t = 0;
        for (auto it = l.config.waves.begin(); it != l.config.waves.end(); ++it)
            if (std::next(it) != l.config.waves.end()) t += it->second.nextDelay;
        return t;
    }

    // Checks what a level refers to and adds the items it hands out to droppedItems, which run
    // shares across all levels and later uses to look for pictures and glints.
    void checkLevelRecords(const LevelData& l, std::set<int>& droppedItems) {
        bool hasEgg = false;
        for (const auto& entry : l.config.waves) {
            const TollgateInfo& w = entry.second;
            const std::string rec = record("wave", w.index);
            const MonsterInfo& m = config->getMonster(w.monsterID);
            // The lookup hands back a record even for an unknown id, so comparing ids is how a
            // failed lookup is recognised, here and in the other checks. The entry's drops are
            // then skipped, and not collected either.
            if (m.id != w.monsterID) {
                report(l.file, rec, "names monster " + intToString(w.monsterID) + ", which xml/monster.xml lacks");
                continue;
            }
            if (m.type == MonsterInfo::TypeEgg) hasEgg = true;
            for (const ItemChance& drop : w.awards) {
                if (!knownItem(drop.itemID)) report(l.file, rec, "drops item " + intToString(drop.itemID) + ", which gives nothing");
                if (drop.num <= 0) report(l.file, rec, "drops " + intToString(drop.num) + " of item " + intToString(drop.itemID));
                // Written as a negated range so that a value that is not a number is caught as
                // well, since comparisons with it are false. 0.25 and 1 pass; 0 and 1.5 are
                // reported.
                if (!(drop.chance > 0.f && drop.chance <= 1.f))
                    report(l.file, rec, "drops item " + intToString(drop.itemID) + " with a chance outside (0, 1]");
                droppedItems.insert(drop.itemID);
            }
        }
        // Monster 53 need not appear in a wave entry, as eggs bring it in, so the loop over the
        // entries would not notice that it is absent. One report per level is enough, however many
        // eggs it sends.
        if (hasEgg && config->getMonster(53).id != 53)
            report(l.file, "level", "sends eggs, but the bubble they hatch (monster 53) is not in xml/monster.xml");
        for (const auto& chance : l.config.chances)
            if (config->getMonster(chance.first).id != chance.first)
                report(l.file, "chanceID", "names monster " + intToString(chance.first) + ", which xml/monster.xml lacks");
        // Leaves before the experience and award checks, which apply only to levels whose tasks
        // pay. A gift level's task awards are thus not added to droppedItems either.
        if (isGift(l)) {
            for (const GameTaskAwardInfo& task : l.config.tasks)
                if (!task.awards.empty())
                    report(l.file, record("task", task.taskid),
                           task.taskid == 0 ? "a gift level's base award is never paid (its win screen pays only what was picked up)"
                                            : "a gift level's task awards are never paid (its win screen pays only what was picked up)");
            return;
        }
        // Looks over all task 0 entries together: one of them with a positive amount of item 5 is
        // enough. walkCampaign feeds the same item to the role's experience.
        bool experience = false;
        for (const GameTaskAwardInfo& task : l.config.tasks)
            if (task.taskid == 0)
                for (const ItemChance& award : task.awards) experience = experience || (award.itemID == 5 && award.num > 0);
        if (!experience) report(l.file, "task 0", "the level's base award grants no experience (item 5)");
        for (const GameTaskAwardInfo& task : l.config.tasks)
            for (const ItemChance& award : task.awards) {
                // Inserted before the id is checked; run filters the set with knownItem, so an
                // unknown id gives this report but no second one about its picture.
                droppedItems.insert(award.itemID);
                if (!knownItem(award.itemID))
                    report(l.file, record("task", task.taskid), "awards item " + intToString(award.itemID) + ", which gives nothing");
            }
    }

    // Arguments, judging and what the level sends.
    void checkTaskRules(const LevelData& l, const GameTaskAwardInfo& task) {
        // Runs once per level and task, in the Chinese pass only, since arguments and counts do
        // not depend on the language. The wording is checked by checkTaskText in both passes.
        const std::string rec = record("task", task.taskid);
        const int kind = task.taskid;
        const std::vector<int>& a = task.args;
        // Kind 0 is the level's base award and has no rule to meet.
        if (kind == 0) return;
        if (kind < 0 || kind > 12) {
            report(l.file, rec, "is no kind of task (1 to 12)");
            return;
        }
        if (judgingOf(kind) == Judging::NeverReported) report(l.file, rec, "nothing reports task 4: it can never be met");
        // Concerns kinds 4, 10, 11 and 12. A task 4 with awards gets this report in addition to
        // the one above.
        if (!canBeMet(kind) && !task.awards.empty())
            report(l.file, rec, "awards items, but a task of this kind is never met and never pays");
        // Fewest arguments per kind. Kind 11 is absent because it needs none.
        static const std::map<int, size_t> needed = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 1},
                                                     {8, 2}, {9, 2}, {10, 1}, {12, 1}};
        auto need = needed.find(kind);
        // This return is what allows the switch below to index a[0] and a[1] without further size
        // tests. Raise the number here before reading another argument there.
        if (need != needed.end() && a.size() < need->second) {
            report(l.file, rec, "needs " + intToString(static_cast<int>(need->second)) + " arguments, has " +
                                    intToString(static_cast<int>(a.size())));
            return;
        }
        switch (kind) {
            case 1:
                // The argument is a percentage of health, so 1 to 100 are the sensible values.
                if (a[0] < 1 || a[0] > 100) report(l.file, rec, "asks for " + intToString(a[0]) + "% health");
                break;
            case 2: {
                // Bosses and meteorites do not count for this task. A level that sends 12 normal
                // monsters, 3 wave monsters and a boss allows a count of 15 at most.
                const int monsters = sent(l, {MonsterInfo::TypeNormal, MonsterInfo::TypeWave});
                if (a[0] < 1 || a[0] > monsters)
                    report(l.file, rec, "counts " + intToString(a[0]) + " monsters, the level sends " + intToString(monsters));
                break;
            }
            case 3: case 6:
                // Row 0 of the weapon table holds the maxima and is no weapon, so it is refused
                // although the lookup finds it.
                if (!data->getWeaponData(a[0]) || a[0] == 0)
                    report(l.file, rec, "names weapon " + intToString(a[0]) + ", which xml/weapon_data.xml lacks");
                if (kind == 6) {
                    // every kill counts: no more than the level sends
                    const int monsters = sent(l, {MonsterInfo::TypeNormal, MonsterInfo::TypeWave,
                                                  MonsterInfo::TypeMeteorite, MonsterInfo::TypeBoss});
                    if (a[1] < 1 || a[1] > monsters)
                        report(l.file, rec, "asks for " + intToString(a[1]) + " kills with the weapon, the level sends " +
                                                intToString(monsters) + " monsters");
                }
                break;
            // Task 5 takes the monster in a[0] and the number of kills in a[1]. An unknown monster
            // ends the case early, because counting its entries would say nothing more.
            case 5: {
                const MonsterInfo& m = config->getMonster(a[0]);
                if (m.id != a[0]) {
                    report(l.file, rec, "names monster " + intToString(a[0]) + ", which xml/monster.xml lacks");
                    break;
                }
                // Counts only entries of the named monster, so other monsters of the same type do
                // not make the number reachable.
                const int n = sent(l, {MonsterInfo::TypeNormal, MonsterInfo::TypeWave, MonsterInfo::TypeMeteorite}, a[0]);
                if (n == 0) report(l.file, rec, "names monster " + intToString(a[0]) + ", which the level never sends");
                // Tested only when n is above 0, so a monster that is never sent gives one report
                // and not two.
                if (n > 0 && (a[1] < 1 || a[1] > n))
                    report(l.file, rec, "asks for " + intToString(a[1]) + " kills of monster " + intToString(a[0]) +
                                            ", the level sends " + intToString(n));
                break;
            }
            case 7: case 10: {
                // Both kinds take seconds in a[0]. The limit must leave at least 10 seconds after
                // the last monster is sent: with 42.5 seconds of sending, 52 is reported and 53
                // passes.
                const float release = releaseTime(l);
                if (a[0] < release + 10.f)
                    report(l.file, rec, "allows " + intToString(a[0]) + " s, but the level takes " +
                                            intToString(static_cast<int>(release)) + " s to send its monsters");
                break;
            }
            case 8: case 9:
                // Skills are looked up by type and must come back with the same id. The number of
                // uses is compared with the starting stock of 3 only when the skill exists.
                if (config->getSkillByType(static_cast<SkillInfo::SkillType>(a[0])).id != a[0] || a[0] == 0)
                    report(l.file, rec, "names skill " + intToString(a[0]) + ", which xml/skill.xml lacks");
                else if (a[1] > 3)
                    report(l.file, rec, "asks for " + intToString(a[1]) + " uses of a skill; a player may hold only the 3 of the start");
                break;
            case 12:
                if (sent(l, {MonsterInfo::TypeHostage}) == 0) report(l.file, rec, "keeps hostages, but the level sends none");
                break;
            default:
                break;
        }
    }

    // The task's text in this pass's language.
    void checkTaskText(const LevelData& l, const GameTaskAwardInfo& task) {
        // Only kinds 1 to 12 have texts. The text is fetched with the task's arguments filled in,
        // so what is checked is the finished sentence a player reads for this level, not the
        // template.
        const int kind = task.taskid;
        if (kind < 1 || kind > 12) return;
        const std::string file = localised("xml/taskid.xml");
        const std::string rec = l.file + " task " + intToString(kind);
        const GameTaskDesc desc = config->getTaskDesc(kind, task.args);
        // As with monsters, another id in the result means that the table has no row for this
        // kind.
        if (desc.id != kind) {
            report(file, rec, "task " + intToString(kind) + " has no text");
            return;
        }
        checkText(file, rec, desc.desc, "task text");
        checkText(file, rec, desc.name, "task name");
        // The empty text was reported by checkText; going on would add a report for each figure it
        // does not show.
        if (desc.desc.empty()) return;
        if (desc.desc.find("nil") != std::string::npos) report(file, rec, "the task text \"" + desc.desc + "\" names no weapon");
        // what the judging uses must be in the text
        std::vector<std::string> shown;
        const std::vector<int>& a = task.args;
        // Gives an empty name for an unknown weapon, which the loop over the pieces below reports
        // instead of passing over.
        auto weaponName = [this](int sid) {
            WeaponData* w = data->getWeaponData(sid);
            return w ? w->getName() : std::string();
        };
        switch (kind) {
            // The pieces the sentence must contain. With a[0] = 50, task 1 must show "50%", so a
            // bare "50" is not enough.
            case 1: shown = {intToString(a[0]) + "%"}; break;
            case 2: case 4: case 7: case 10: case 12: shown = {intToString(a[0])}; break;
            case 3: shown = {weaponName(a[0])}; break;
            case 5: shown = {intToString(a[1]), config->getMonster(a[0]).name}; break;
            case 6: shown = {weaponName(a[0]), intToString(a[1])}; break;
            case 8: case 9:
                // Names come from the tables of the current pass, so the English sentence must use
                // the English skill, weapon or monster name.
                shown = {config->getSkillByType(static_cast<SkillInfo::SkillType>(a[0])).name, intToString(a[1])};
                break;
            default: break;
        }
        // The test for an empty piece is needed because searching for an empty string succeeds in
        // any text, and a name that could not be found would then pass.
        for (const std::string& piece : shown)
            if (piece.empty() || desc.desc.find(piece) == std::string::npos)
                report(file, rec, "the task text \"" + desc.desc + "\" does not show \"" + piece + "\"");
        // A task 2 text with "at most 20 monsters" is reported here, as the task is met on
        // reaching the count; so is a task 10 text with "more than", as the level is lost on
        // reaching the number.
        for (const std::string& phrase : forbiddenPhrases(judgingOf(kind)))
            if (desc.desc.find(phrase) != std::string::npos)
                report(file, rec, "the task text \"" + desc.desc + "\" says \"" + phrase + "\", which is not how the task is judged");
    }

    // ---------------------------------------------------------------- catalogues

    void checkMonsters(const std::set<int>& sentMonsters) {
        // Looks only at monsters that some level sends, plus the one that eggs hatch. The set
        // comes from the Chinese pass and is reused for the English names.
        const std::string file = named("xml/monster.xml");
        for (int id : sentMonsters) {
            const MonsterInfo& m = config->getMonster(id);
            if (m.id != id) continue;  // reported with the level
            const std::string rec = record("monster", id);
            checkText(file, rec, m.name, "monster name");
            // Figures and armatures are checked once. compareCopies makes sure that the main
            // figures of the English row are the same.
            if (english) continue;
            if (m.hp <= 0) report(file, rec, "has no hit points");
            if (m.type == MonsterInfo::TypeBoss && m.attacks.empty()) report(file, rec, "is a boss without attacks");
            // a wave monster enters at the left edge and leaves at the right
            if (m.type == MonsterInfo::TypeWave && m.speed.x <= 0)
                report(file, rec, "is a wave monster that never crosses the screen (its x speed is not above 0)");
            // the export is named after the armature in it
            art.expectArmature("game/monster/" + m.file + ".ExportJson", m.file, file, rec);
        }
    }

    // Damage per second at a level, with levels counted from 1. All strength comparisons below go
    // through this.
    float dps(WeaponData* w, int lv) const { return w->getSecondAtkPowerByLv(lv); }

    void checkWeapons() {
        const std::string file = named("xml/weapon_data.xml");
        // Row 0 holds maxima and not a weapon. Its absence is reported, but the other weapons can
        // still be checked.
        if (!data->getWeaponData(0)) report(file, "weapon 0", "the row of maxima is missing");
        // Weapon 1 is the yardstick for all bought weapons, so without it the whole check stops.
        WeaponData* free = data->getWeaponData(1);
        if (!free) {
            report(file, "weapon 1", "the weapon given at the first launch is missing");
            return;
        }
        for (const auto& entry : data->getWeaponDataMap()) {
            if (entry.first == 0) continue;
            WeaponData* w = entry.second;
            const std::string rec = record("weapon", entry.first);
            checkText(file, rec, w->getName(), "weapon name");
            if (english) continue;
            // A negative maximum is raised to 0 before the conversion; turned into an unsigned
            // size as it is, it would become a huge number and the list sizes below would all seem
            // too short.
            const size_t levels = static_cast<size_t>(std::max(0, w->getMaxLv()));
            if (levels == 0) report(file, rec, "has no level");
            // Each of the three lists must have an entry for each level; longer lists are
            // accepted.
            if (w->getBulletNums().size() < levels || w->getAtkSpeeds().size() < levels || w->getAtkPowers().size() < levels)
                report(file, rec, "lacks per-level figures for its " + intToString(w->getMaxLv()) + " levels");
            if (w->getBulletType() < 1 || w->getBulletType() > 7)
                report(file, rec, "fires bullet type " + intToString(w->getBulletType()) + ", which no bullet is");
            expectFile("game/weapon/" + w->getIconStyle(), file, rec, "weapon icon");
            // Weapons that fire bullet type 6 are not asked for a gun picture, only for the icon.
            if (w->getBulletType() != 6) expectFile("game/weapon/" + w->getStyle(), file, rec, "gun picture");
            // Weapon 1 is given away, so price and value for money are judged for the others only.
            // The upgrade costs further down are checked for weapon 1 as well.
            if (entry.first != 1) {
                if (w->getPrice() <= 0) report(file, rec, "costs nothing");
                if (w->getPriceType() != 3 && w->getPriceType() != 4) report(file, rec, "is priced in neither fish nor gold");
                // Compares only levels that both weapons have, and stops at the first one where
                // the bought weapon does not win, so each weapon gets one such report at most.
                for (int lv = 1; lv <= std::min(w->getMaxLv(), free->getMaxLv()); ++lv)
                    if (dps(w, lv) <= dps(free, lv)) {
                        report(file, rec, "does " + intToString(static_cast<int>(dps(w, lv))) + " damage a second at level " +
                                              intToString(lv) + ", no more than the free " + free->getName() + " (" +
                                              intToString(static_cast<int>(dps(free, lv))) + ")");
                        break;
                    }
                for (const auto& other : data->getWeaponDataMap()) {
                    WeaponData* o = other.second;
                    // Prices compare only within one currency, so a weapon sold for fish is not
                    // set against one sold for gold.
                    if (other.first <= 1 || o == w || o->getPriceType() != w->getPriceType()) continue;
                    // Judged at level 1: a weapon for 500 that does 40 a second is reported when
                    // one for 300 does 40 or more.
                    if (o->getPrice() < w->getPrice() && dps(o, 1) >= dps(w, 1))
                        report(file, rec, "costs more than weapon " + intToString(other.first) + " but is no stronger at level 1");
                }
            }
            // the upgrades to levels 2 .. max (fish when priced in fish, else
            // gold, as the upgrade dialog takes them), each dearer than the last
            int previous = 0;
            // Step 0 is the upgrade to level 2, so a weapon with 5 levels has the four steps 0 to
            // 3, and the messages add 2 to the step.
            for (int step = 0; step + 1 < w->getMaxLv(); ++step) {
                const std::vector<int>& fish = w->getUpFish();
                const std::vector<int>& gold = w->getUpGolds();
                // A list that is too short counts as a price of 0, so the step is reported as free
                // and nothing is read past the end.
                const int f = step < static_cast<int>(fish.size()) ? fish[step] : 0;
                const int g = step < static_cast<int>(gold.size()) ? gold[step] : 0;
                const int price = f > 0 ? f : g;
                if (price <= 0) {
                    report(file, rec, "the upgrade to level " + intToString(step + 2) + " costs nothing");
                } else if (price <= previous) {
                    report(file, rec, "the upgrade to level " + intToString(step + 2) + " costs no more than the one before");
                }
                // Keeps the highest price so far and not just the last one. With 100, 80, 90, both
                // 80 and 90 are reported, because neither is above 100.
                previous = std::max(previous, price);
            }
        }
    }

    void checkRolesAndSkins() {
        const std::string roleFile = named("xml/roleid.xml");
        // Goes by the skins and looks up the role with the same id, so a role that belongs to no
        // skin is not examined here.
        for (const auto& entry : data->getCatSkinMap()) {
            const int sid = entry.first;
            const RoleFileInfo& role = config->getRoleInfo(sid);
            if (role.id != sid) {
                report("xml/cat_skin.xml", record("skin", sid), "has no role in xml/roleid.xml to dress the cat");
                continue;
            }
            checkText(roleFile, record("role", sid), role.name, "role name");
            checkText(roleFile, record("role", sid), role.desc, "role description");
            // The armature does not depend on the language and is checked in the Chinese pass
            // alone.
            if (!english) art.expectArmature(role.file, role.arname, roleFile, record("role", sid));
        }
    }

    void checkPets(const std::vector<PetRow>& pets) {
        const std::string file = named("xml/pet.xml");
        if (pets.empty()) report(file, "pets", "has no pet");
        for (const PetRow& p : pets) {
            const std::string rec = record("pet", p.sid);
            checkText(file, rec, p.name, "pet name");
            if (english) continue;
            // The game finds a pet by its row, so a sid that differs from the row would lead to
            // another pet. The checks below therefore use index and not sid.
            if (p.sid != p.index)
                report(file, rec, "is row " + intToString(p.index) + ": pets are looked up by their row (sid " +
                                      intToString(p.index) + ")");
            // The reference is read only after the test below has shown that the row really is in
            // the table.
            const PetInfo& info = config->getPetInfo(p.index);
            if (!config->getPetMap().count(p.index)) {
                report("xml/petConfig.xml", record("pet", p.index), "is missing: the battle has no fighter for pet row " + intToString(p.index));
                continue;
            }
            art.expectArmature(info.petfile, info.arname, "xml/petConfig.xml", record("pet", p.index));
            // a picture, or an animation pack the bullet plays (named without its ".xml")
            const std::string& res = info.bulletRes;
            // A name is taken as a picture when it ends in ".png" with something before it;
            // comparing the last four characters needs the size test first. Any other name, the
            // empty one included, is handed on as an animation pack.
            if (res.size() > 4 && res.compare(res.size() - 4, 4, ".png") == 0)
                art.expectFile(res, "xml/petConfig.xml", record("pet", p.index), "bullet picture");
            else
                art.expectPack(res, "", "xml/petConfig.xml", record("pet", p.index));
            // Pet 0 comes with the first launch, so it must be free, while the other pets need a
            // positive price in fish (3) or gold (4).
            if (p.index == 0 && p.price != 0)
                report(file, rec, "is unlocked at the first launch, so its price of " + intToString(p.price) + " is never paid");
            if (p.index != 0 && (p.price <= 0 || (p.priceType != 3 && p.priceType != 4)))
                report(file, rec, "has no price in fish or gold");
            if (p.atkType != 1) report(file, rec, "does not shoot (attack type 1): it never fights in battle");
        }
    }

    void checkSkillsAndShop() {
        const std::string file = localised("xml/skill.xml");
        // Filled by the shop loop and read by the skill loop below, so the shop has to be gone
        // through first. It stays empty in the English pass, where the skill test that uses it is
        // skipped.
        std::set<int> shopItems;
        for (const auto& entry : data->getShopPropDataMap()) {
            ShopPropData* s = entry.second;
            const std::string rec = record("item", entry.first);
            checkText(named("xml/shopProp_data.xml"), rec, s->getName(), "shop item name");
            checkText(named("xml/shopProp_data.xml"), rec, s->getDesc(), "shop item description");
            if (english) continue;
            if (!knownItem(s->getAddType()) || s->getAddNum() <= 0)
                report("xml/shopProp_data.xml", rec, "sells " + intToString(s->getAddNum()) + " of item " + intToString(s->getAddType()));
            if (s->getPrice() <= 0) report("xml/shopProp_data.xml", rec, "costs nothing");
            shopItems.insert(s->getAddType());
        }
        // Goes through the three types by number and not through the table, so a skill whose row
        // is absent is noticed.
        for (int type = 1; type <= 3; ++type) {
            const SkillInfo& skill = config->getSkillByType(static_cast<SkillInfo::SkillType>(type));
            const std::string rec = record("skill", type);
            if (skill.id != type) {
                report(file, rec, "is missing");
                continue;
            }
            checkText(file, rec, skill.name, "skill name");
            checkText(file, rec, skill.desc, "skill description");
            // A skill without a price must be for sale as an item instead. Type 1 with price 0,
            // for example, is fine only if the shop sells item 10.
            if (!english && skill.price <= 0 && !shopItems.count(skillItem(type)))
                report(file, rec, "cannot be had beyond the start: neither priced nor sold in the shop");
        }
        // The sign-in rewards are figures without texts, so one pass is enough.
        if (english) return;
        for (const auto& entry : data->getSignRewardMap())
            if (!knownItem(entry.second.type) || entry.second.num <= 0)
                report("xml/signReward.xml", record("day", entry.first),
                       "gives " + intToString(entry.second.num) + " of item " + intToString(entry.second.type));
    }

    // A decorated button's label is the picture "res/btnText/<text>.png"
    // named by a game text, in each language (an English device looks in
    // "english/" first).
    void checkButtonLabels(int textId, const std::string& file, const std::string& rec) {
        // An unknown text id is passed over quietly, because the callers report it themselves.
        auto found = GameText::getInstance()->getRows().find(textId);
        if (found == GameText::getInstance()->getRows().end()) return;
        // Here english is the language of the label and hides the member of the same name. Both
        // languages are handled in one call, since the method runs in the Chinese pass only.
        for (const auto& [text, english] : {std::pair<std::string, bool>{found->second.zh, false}, {found->second.en, true}}) {
            // The English copy is asked for with its folder spelled out, as that folder is not
            // among the search paths in this pass. An English label may also lie in the plain
            // folder; either place will do.
            const std::string picture = "res/btnText/" + text + ".png";
            if (text.empty() || files->isFileExist(picture) || (english && files->isFileExist("english/" + picture)))
                continue;
            report(file, rec, "the " + std::string(english ? "English" : "Chinese") + " button label picture " +
                                  "\"" + picture + "\" (text " + intToString(textId) + ") is missing");
        }
    }

    // The gift bags: what each offer holds, its price, and the pictures and
    // armatures its button and dialog show.
    void checkGiftBags() {
        const std::string file = "xml/gift_bag.xml";
        if (!files->isFileExist(file)) return;  // no table: the hub offers nothing
        // The rows read below belong to this document, so it has to live until the end of the
        // method.
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* root = xmltable::load(file, doc);
        if (!root) {
            report(file, "table", "is not readable");
            return;
        }
        for (tinyxml2::XMLElement* row = xmltable::firstRecord(root, "sample"); row; row = row->NextSiblingElement("sample")) {
            const int sid = xmltable::attrInt(row, "sid");
            const std::string rec = record("offer", sid);
            // The armatures are numbered the other way round from the offers: offer 1 shows
            // "lbjm3_Animation" and offer 3 shows "lbjm1_Animation".
            const std::string glow = "lbjm" + intToString(4 - sid) + "_Animation";
            expectFile("animation/" + glow + "/" + glow + ".ExportJson", file, rec, "dialog armature");
            const std::string icon = xmltable::attrStr(row, "icon");
            expectFile("animation/" + icon + "/" + icon + ".ExportJson", file, rec, "button armature");
            expectFile("res/giftBag/title_" + intToString(sid) + ".png", file, rec, "title picture");
            // Asked for by its full path because this runs in the Chinese pass, which has no
            // language folder set.
            expectFile("en_US/res/giftBag/title_" + intToString(sid) + ".png", file, rec, "English title picture");
            if (xmltable::attrInt(row, "need_fish") <= 0) report(file, rec, "costs no fish");
            // the button's caption
            if (!GameText::getInstance()->getRows().count(5000 + sid))
                report(file, rec, "the button's caption, text " + intToString(5000 + sid) + ", is not in xml/gameText.xml");
            else
                checkButtonLabels(5000 + sid, file, rec);
            // Counts only valid entries. An offer whose entries are all wrong gets their reports
            // and also the one for holding nothing.
            int contents = 0;
            // What an offer holds is written in attribute names: item_7="3" means three of item 7,
            // and weapon_4="true" means weapon 4. Other attributes are passed over.
            for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a; a = a->Next()) {
                const std::string name = a->Name();
                // rfind with position 0 matches only at the start of the name. The number is then
                // read after the 5 characters of "item_".
                if (name.rfind("item_", 0) == 0) {
                    const int kind = xmltable::toInt(name.c_str() + 5);
                    const int count = xmltable::toInt(a->Value());
                    // A zero means the offer does not hold this item, so it is neither an error
                    // nor counted as content.
                    if (count == 0) continue;
                    // An offer accepts fewer items than the rest of the game: item 13 passes
                    // knownItem but is refused by the limit of 11.
                    if (kind < 1 || kind > 11 || !knownItem(kind))
                        report(file, rec, "gives item " + name.substr(5) + ", which the offer cannot give");
                    else if (count < 0) report(file, rec, "gives " + intToString(count) + " of item " + intToString(kind));
                    else ++contents;
                } else if (name.rfind("weapon_", 0) == 0 && a->BoolValue()) {
                    // Skips the 7 characters of "weapon_". Entries set to false were left out by
                    // the condition above and so do not count as content.
                    const int weapon = xmltable::toInt(name.c_str() + 7);
                    if (!data->getWeaponDataMap().count(weapon) || weapon == 0)
                        report(file, rec, "names weapon " + name.substr(7) + ", which xml/weapon_data.xml lacks");
                    else ++contents;
                }
            }
            if (contents == 0) report(file, rec, "holds nothing");
        }
    }

    // The pictures and armatures the screens take from the tables.
    void checkTablePictures(const std::vector<PetRow>& pets) {
        // Names in the tables may come with or without an extension: "star1" becomes "star1.png",
        // while "star1.jpg" is left as it is.
        auto picture = [](const std::string& name) { return name.find('.') != std::string::npos ? name : name + ".png"; };
        const std::string stars = named("xml/stars.xml");
        for (const auto& entry : data->getStarDataMap()) {
            const std::string rec = record("star", entry.first);
            // the map's picture of the star, and the satellite beside it
            if (!entry.second->getStyle().empty())
                art.expectFile("res/GameMainScene/" + picture(entry.second->getStyle()), stars, rec, "star picture");
            if (!entry.second->getSatelliteName().empty())
                art.expectFile("res/GameMainScene/" + picture(entry.second->getSatelliteName()), stars, rec,
                               "satellite picture");
            // the pages of the star's map of levels
            if (english) continue;
            StarData* star = entry.second;
            // A star without levels may do without map pages. One with levels but no page is
            // reported, because the loop below has nothing to go through in that case.
            if (star->getStageAllNum() > 0 && star->getStarMapAllNum() == 0)
                report("xml/stars.xml", rec, "has levels but no map page (mapName)");
            for (int i = 0; i < star->getStarMapAllNum(); ++i) {
                const std::string map = star->getMapByIndex(i);
                art.expectFile("starmap/" + (map.find('.') != std::string::npos ? map : map + ".csb"), "xml/stars.xml", rec,
                               "map layout");
            }
        }
        for (const auto& entry : data->getCatSkinMap()) {
            CatSkin* skin = entry.second;
            const std::string rec = record("skin", entry.first);
            art.expectFile("res/CatHome/" + skin->getIconStyle(), "xml/cat_skin.xml", rec, "skin icon");
            art.expectFile("res/CatHome/" + skin->getFragmentStyle(), "xml/cat_skin.xml", rec, "frame picture");
            // the skin's name is a picture with words: English devices take
            // their own copy
            const std::string name = "res/CatHome/catname" + intToString(entry.first) + ".png";
            // Spelling out the folder in the English pass asks for the English copy itself. The
            // bare name could also be found among the plain files, which are still searched then.
            art.expectFile(english ? "english/" + name : name, "xml/cat_skin.xml", rec, "name picture");
            // the cat's home shows the skin's armature: the role file of the
            // skin when it holds that armature, else the armature folder's
            const RoleFileInfo& role = config->getRoleInfo(entry.first);
            // When the role's armature name equals the skin's style, the role's own file is used.
            // Otherwise style "abc" is looked for in "armature/abc.json", and that is also the
            // choice when no role file is named.
            const std::string style = skin->getStyle();
            art.expectArmature(!role.file.empty() && role.arname == style ? role.file : "armature/" + style + ".json", style,
                               "xml/cat_skin.xml", rec);
        }
        for (const auto& entry : data->getShopPropDataMap())
            art.expectFile("res/store/" + entry.second->getStyle() + ".png", named("xml/shopProp_data.xml"),
                           record("item", entry.first), "item picture");
        for (const PetRow& p : pets) {
            // a card with words on it: English devices take their own copy
            art.expectFile("res/pet/" + p.styleIcon, named("xml/pet.xml"), record("pet", p.sid), "pet card");
            // The English pass asks twice: once through the search paths and once for the copy
            // under "english/" by its own path.
            if (english)
                art.expectFile("english/res/pet/" + p.styleIcon, named("xml/pet.xml"), record("pet", p.sid), "English pet card");
        }
    }

    // The game text table, both languages in each row: nothing empty, no
    // "%s" (the game fills only "%d"), no Chinese in the English column; and
    // every text id the tables name is in it.
    void checkGameTexts(const std::vector<PetRow>& pets) {
        const std::string file = "xml/gameText.xml";
        // Must come before anything in the pass reads texts. The later callers of getRows, the
        // gift bags and the button labels, then work on the freshly read table.
        GameText::destroyInstance();  // the table as the tree has it now
        // A reference into the singleton, so the instance must not be destroyed again while this
        // method runs.
        const std::map<int, GameTextRow>& rows = GameText::getInstance()->getRows();
        if (rows.empty()) report(file, "texts", "has no text");
        for (const auto& [id, row] : rows) {
            const std::string rec = record("text", id);
            if (row.zh.empty()) report(file, rec, "has no Chinese text");
            if (row.en.empty()) report(file, rec, "has no English text");
            // Only "%s" is an error here. "%d" is allowed, unlike in checkText, because these are
            // templates that still wait for their numbers.
            for (const std::string* t : {&row.zh, &row.en})
                if (t->find("%s") != std::string::npos)
                    report(file, rec, "the text \"" + *t + "\" still shows \"%s\"");
            if (hasChinese(row.en)) report(file, rec, "the English text \"" + row.en + "\" is Chinese");
        }
        auto expectText = [&](const std::string& id, const std::string& table, const std::string& rec, const char* what) {
            // Some tables hold the id as a string and some as a number, which callers turn into a
            // string first. An empty, zero or negative id is reported just like one that is not in
            // the table.
            const int n = xmltable::toInt(id.c_str());
            if (id.empty() || n <= 0 || !rows.count(n))
                report(table, rec, std::string("the ") + what + " names text " + (id.empty() ? "\"\"" : id) +
                                       ", which xml/gameText.xml lacks");
        };
        for (const auto& entry : data->getCatSkinMap()) {
            const std::string rec = record("skin", entry.first);
            expectText(entry.second->getName(), "xml/cat_skin.xml", rec, "skin name");
            expectText(intToString(entry.second->getDescId()), "xml/cat_skin.xml", rec, "skin description");
        }
        for (const PetRow& p : pets) expectText(p.desc, "xml/pet.xml", record("pet", p.sid), "pet description");
        for (const auto& entry : data->getShopPropDataMap())
            expectText(intToString(entry.second->getNameTextId()), "xml/shopProp_data.xml", record("item", entry.first),
                       "item name");
    }

    // The guide's dialog steps: every line they show, with its speaker's
    // picture and its texts.
    void checkGuide() {
        // Loaded here and not in loadTables, but in both passes, so the lines come from the table
        // of the current language.
        config->loadGuideData(1);
        config->loadDialogData();
        const std::string chat = localised("xml/chat.xml");
        // Lines already checked. Several steps may show the same line, and its texts and picture
        // should be reported once.
        std::set<int> lines;
        for (const auto& [sid, step] : config->getGuideMap()) {
            if (step.type != GameGuideInfo::Dialog) continue;
            // A dialog step gives its first and last line. Steps of other types have no lines to
            // check.
            if (step.dialogs <= 0 || step.dialoge < step.dialogs)
                report("xml/guide.xml", record("step", sid), "is a dialog step without lines");
            for (int line = step.dialogs; line > 0 && line <= step.dialoge; ++line) {
                const DialogChatInfo info = config->getDialogInfo(line);
                // Comes before the line is put in the set, so an absent line is reported for each
                // step that shows it.
                if (info.sid != line) {
                    report(chat, record("line", line), "is missing; guide step " + intToString(sid) + " shows it");
                    continue;
                }
                if (!lines.insert(line).second) continue;
                const std::string rec = record("line", line);
                checkText(chat, rec, info.desc, "line", true);
                checkText(chat, rec, info.name, "speaker's name", true);
                // The hint is optional, so only one that is there is checked; the line and the
                // speaker's name must not be empty.
                if (!info.nexttip.empty()) checkText(chat, rec, info.nexttip, "hint", true);
                art.expectFile("game/guide/" + info.pic + ".png", chat, rec, "speaker's picture");
            }
        }
    }

    void checkStarsAndTips() {
        for (const auto& entry : data->getStarDataMap())
            checkText(named("xml/stars.xml"), record("star", entry.first), entry.second->getName(), "star name");
        const std::string tips = localised("xml/tips.xml");
        if (config->getTipsList().empty()) report(tips, "tips", "has no tip");
        for (const TipsConfig& tip : config->getTipsList()) {
            checkText(tips, record("tip", tip.id), tip.head, "tip heading");
            checkText(tips, record("tip", tip.id), tip.msg, "tip");
        }
        const std::string over = localised("xml/gameovertip.xml");
        // Reason 0 is the fallback and must have tips. The reasons 1 to 12, numbered like the task
        // kinds, may have none, and the loop then has nothing to check.
        if (config->getGameOverTips(0).empty()) report(over, "taskid 0", "the fallback game-over tips are missing");
        for (int reason = 0; reason <= 12; ++reason)
            for (const GameOverTips& tip : config->getGameOverTips(reason))
                checkText(over, record("taskid", reason), tip.msg, "game-over tip");
    }

    // ---------------------------------------------------------------- the campaign

    struct Good {
        // Weapons and pets share one buying list. The flag keeps them apart, since weapon 2 and
        // pet 2 are different goods and only weapons matter for tasks.
        bool pet = false;
        int id = 0;
        int needLv = 0;
        int priceType = 0;
        int price = 0;
        std::string file;
        std::string name;
    };

    // A player who plays every level once, in order, banks the guaranteed
    // awards (base awards and first-time task awards; no drops) and buys each
    // weapon and pet as soon as the role level and the money allow.
    void walkCampaign(const std::vector<PetRow>& pets) {
        // Filled and sorted completely before any buying starts; after that it must not change,
        // because bought holds pointers to its elements.
        std::vector<Good> goods;
        for (const auto& entry : data->getWeaponDataMap()) {
            // The maxima row and the starting weapon are not for sale. Pet 0 is left out below for
            // the same reason.
            if (entry.first <= 1) continue;  // the maxima row; weapon 1 is given at the first launch
            WeaponData* w = entry.second;
            goods.push_back(Good{false, entry.first, w->getNeedLv(), w->getPriceType(), static_cast<int>(w->getPrice()),
                                 "xml/weapon_data.xml", w->getName()});
        }
        for (const PetRow& p : pets)
            if (p.index != 0) goods.push_back(Good{true, p.index, p.needLv, p.priceType, p.price, "xml/pet.xml", p.name});
        // Orders by needed role level; the stable sort keeps goods with equal levels in the order
        // they were added, weapons before pets. This order decides what is bought first when money
        // is short.
        std::stable_sort(goods.begin(), goods.end(), [](const Good& a, const Good& b) { return a.needLv < b.needLv; });

        int roleLevel = 0, roleExp = 0;
        std::map<int, int> money;
        // Starts with the weapon given at the first launch, so that tasks naming it are not
        // reported.
        std::set<int> ownedWeapons = {1};
        std::set<const Good*> bought;
        auto gainExp = [&](int gain) {
            // Spends experience level by level and keeps the rest. If the next levels need 100 and
            // 150 and the role has 20, a gain of 240 makes 260: 100 leaves 160, 150 leaves 10, and
            // the role is two levels up with 10 left.
            int x = roleExp + gain;
            for (;;) {
                const int need = config->getNextLevelExp(roleLevel + 1);
                // -1 marks the end of the experience table. It must be tested first, because any
                // amount would be above it and the loop would not end.
                if (need == -1 || x < need) break;
                x -= need;
                ++roleLevel;
            }
            roleExp = x;
        };
        auto buy = [&]() {
            // One round is enough: buying only lowers the money and does not raise the role level,
            // so nothing skipped earlier becomes affordable later in the same round.
            for (const Good& g : goods) {
                if (bought.count(&g) || roleLevel < g.needLv || money[g.priceType] < g.price) continue;
                money[g.priceType] -= g.price;
                bought.insert(&g);
                if (!g.pet) ownedWeapons.insert(g.id);
            }
        };
        for (const LevelData& l : levels) {
            // Buying comes before the level's tasks are examined, so the player enters with
            // everything that earlier awards could pay for, and without what this level itself
            // pays.
            buy();
            for (const GameTaskAwardInfo& task : l.config.tasks) {
                // Only kinds 3 and 6 name a weapon in their first argument. The test for empty
                // arguments is needed because checkTaskRules reports such a task but leaves it in
                // the level.
                if ((task.taskid != 3 && task.taskid != 6) || task.args.empty() || ownedWeapons.count(task.args[0])) continue;
                WeaponData* w = data->getWeaponData(task.args[0]);
                if (!w) continue;  // reported with the level
                report(l.file, record("task", task.taskid),
                       "names the " + w->getName() + ", which a player who played every level before once cannot own yet (role level " +
                           intToString(roleLevel) + ", needs " + intToString(w->getNeedLv()) + "; " +
                           intToString(money[w->getPriceType()]) + " " + itemName(w->getPriceType()) + " left, costs " +
                           intToString(static_cast<int>(w->getPrice())) + ")");
            }
            if (isGift(l)) continue;  // its win screen pays only what was picked up
            for (const GameTaskAwardInfo& task : l.config.tasks) {
                // Task awards are banked only for kinds that can be met; the base award (kind 0)
                // is paid without such a test.
                if (task.taskid != 0 && !canBeMet(task.taskid)) continue;
                for (const ItemChance& award : task.awards) {
                    // Only experience, fish and gold matter here. Other awards, such as skill
                    // items, do not help to buy anything.
                    if (award.itemID == 5) gainExp(award.num);
                    else if (award.itemID == 3 || award.itemID == 4) money[award.itemID] += award.num;
                }
            }
        }
        // The awards of the last level have not been spent yet, so without this call goods first
        // affordable then would be reported as out of reach.
        buy();
        for (const Good& g : goods) {
            if (bought.count(&g)) continue;
            const std::string rec = record(g.pet ? "pet" : "weapon", g.id);
            // The role level is named first, since money is no help without it. The sum in the
            // other message is what remains after all earlier purchases, not what was earned in
            // total.
            if (roleLevel < g.needLv)
                report(g.file, rec, "needs role level " + intToString(g.needLv) + ", but a player of the whole campaign reaches " +
                                        intToString(roleLevel));
            else
                report(g.file, rec, "costs " + intToString(g.price) + " " + itemName(g.priceType) +
                                        ", more than a player of the whole campaign has left (" +
                                        intToString(money[g.priceType]) + ")");
        }
    }

    // Works out the most pieces the whole campaign can drop and compares that with what each skin
    // needs. The chance of a drop is not weighed, so this finds only skins that cannot be
    // completed even with perfect luck.
    void checkPieceBudgets() {
        std::map<int, int> budget;  // item -> pieces the campaign can give
        for (const LevelData& l : levels) {
            std::map<int, int> best;  // each kind drops once per level
            for (const auto& entry : l.config.waves)
                for (const ItemChance& drop : entry.second.awards)
                    if ((drop.itemID == 7 || drop.itemID == 8) && drop.chance > 0.f)
                        best[drop.itemID] = std::max(best[drop.itemID], drop.num);
            for (const auto& b : best) budget[b.first] += b.second;
        }
        for (const auto& entry : data->getCatSkinMap()) {
            const int need = entry.second->getNeedFragmentNum();
            // A skin that needs no pieces is not earned through drops, so there is nothing to
            // compare.
            if (need <= 0) continue;  // owned from the start
            const std::string rec = record("skin", entry.first);
            // Skin 2 is put together from item 7 and skin 3 from item 8. The 0 marks any other
            // skin, which then cannot be earned with pieces at all.
            const int item = entry.first == 2 ? 7 : entry.first == 3 ? 8 : 0;
            if (item == 0) {
                report("xml/cat_skin.xml", rec, "needs pieces, but only skins 2 and 3 have pieces (items 7 and 8)");
                continue;
            }
            if (budget[item] < need)
                report("xml/cat_skin.xml", rec, "needs " + intToString(need) + " pieces, but at most " +
                                                    intToString(budget[item]) + " can ever drop (item " + intToString(item) + ")");
        }
    }

    // ---------------------------------------------------------------- the English copies

    Snapshot snapshot(const std::vector<PetRow>& pets) const {
        // Reads the tables as they are loaded at this moment. run must therefore take the Chinese
        // one before it loads the English tables.
        Snapshot s;
        for (const auto& e : config->getMonsterMap()) {
            s.monsterNames[e.first] = e.second.name;
            // Joined into one string so that a single comparison covers the row. A field added
            // here is compared between the languages from then on, so texts that are translated do
            // not belong in it.
            s.monsterFigures[e.first] = intToString(e.second.type) + "," + intToString(e.second.hp) + "," + e.second.file +
                                        "," + intToString(e.second.attnum);
        }
        for (const auto& e : data->getWeaponDataMap()) {
            WeaponData* w = e.second;
            s.weaponNames[e.first] = w->getName();
            std::string f = intToString(w->getNeedLv()) + "," + intToString(static_cast<int>(w->getPrice())) + "," +
                            intToString(w->getPriceType()) + "," + w->getStyle() + "," + w->getIconStyle();
            // The lists go in entry by entry, so a different number of levels shows up as well as
            // a different value.
            for (int a : w->getAtkPowers()) f += ";" + intToString(a);
            for (int a : w->getBulletNums()) f += ";" + intToString(a);
            s.weaponFigures[e.first] = f;
        }
        for (const auto& e : data->getStarDataMap()) {
            s.starNames[e.first] = e.second->getName();
            s.starFigures[e.first] = intToString(e.second->getStageAllNum()) + "," + e.second->getStyle();
        }
        // Keyed by row and with the sid among the figures, so a changed sid is reported as a
        // difference and not as a lost row.
        for (const PetRow& p : pets) {
            s.petNames[p.index] = p.name;
            s.petFigures[p.index] = intToString(p.sid) + "," + intToString(p.price) + "," + intToString(p.priceType) + "," +
                                    intToString(p.needLv);
        }
        for (const auto& e : data->getShopPropDataMap()) {
            s.shopTexts[e.first] = e.second->getName() + "|" + e.second->getDesc();
            s.shopFigures[e.first] = intToString(e.second->getAddType()) + "," + intToString(e.second->getAddNum()) + "," +
                                     intToString(static_cast<int>(e.second->getPrice()));
        }
        for (const auto& e : config->getRoleMap()) {
            s.roleTexts[e.first] = e.second.name + "|" + e.second.desc;
            s.roleFigures[e.first] = e.second.file + "," + e.second.arname;
        }
        for (const SkillInfo& k : config->getAllSkill()) {
            s.skillTexts[k.id] = k.name + "|" + k.desc;
            s.skillFigures[k.id] = intToString(k.price) + "," + intToString(k.tag);
        }
        for (const auto& e : config->getTaskCatalogue()) {
            s.taskTexts[e.first] = e.second.name + "|" + e.second.desc;
            std::string places;
            for (char c : e.second.desc)
                if (c == '?') places += '?';
            s.taskFigures[e.first] = intToString(e.second.type) + places;
        }
        s.tips = config->getTipsList().size();
        // Fills all reasons from 0 to 12, also with zero counts, so both snapshots have the same
        // keys.
        for (int reason = 0; reason <= 12; ++reason) s.overTips[reason] = config->getGameOverTips(reason).size();
        return s;
    }

    void compareCopy(const std::string& file, const char* kind, const std::map<int, std::string>& zhTexts,
                     const std::map<int, std::string>& enTexts, const std::map<int, std::string>& zhFigures,
                     const std::map<int, std::string>& enFigures, bool textsMustDiffer) {
        // Goes through the Chinese rows to find those the English copy lacks or has changed; the
        // loop at the end finds rows that only the English copy has.
        for (const auto& e : zhFigures) {
            auto en = enFigures.find(e.first);
            if (en == enFigures.end()) {
                report(file, record(kind, e.first), "is missing from the English copy");
                continue;
            }
            if (en->second != e.second)
                report(file, record(kind, e.first), "differs from the Chinese row in more than its texts");
            auto zt = zhTexts.find(e.first);
            auto et = enTexts.find(e.first);
            // An equal text is reported only if it holds Chinese characters, so a name written in
            // Latin letters may be the same in both languages.
            if (textsMustDiffer && zt != zhTexts.end() && et != enTexts.end() && !zt->second.empty() &&
                hasChinese(zt->second) && zt->second == et->second)
                report(file, record(kind, e.first), "still has the Chinese text \"" + et->second + "\"");
        }
        for (const auto& e : enFigures)
            if (!zhFigures.count(e.first)) report(file, record(kind, e.first), "is only in the English copy");
    }

    void compareCopies(const Snapshot& zh, const Snapshot& en) {
        // Expects english to be false again, so that reports get no suffix; the file names already
        // point to the English copies.
        compareCopy("english/xml/monster.xml", "monster", zh.monsterNames, en.monsterNames, zh.monsterFigures,
                    en.monsterFigures, true);
        compareCopy("english/xml/weapon_data.xml", "weapon", zh.weaponNames, en.weaponNames, zh.weaponFigures,
                    en.weaponFigures, true);
        compareCopy("english/xml/stars.xml", "star", zh.starNames, en.starNames, zh.starFigures, en.starFigures, true);
        compareCopy("english/xml/pet.xml", "pet", zh.petNames, en.petNames, zh.petFigures, en.petFigures, true);
        compareCopy("english/xml/shopProp_data.xml", "item", zh.shopTexts, en.shopTexts, zh.shopFigures, en.shopFigures,
                    true);
        compareCopy("english/xml/roleid.xml", "role", zh.roleTexts, en.roleTexts, zh.roleFigures, en.roleFigures, true);
        compareCopy("en_US/xml/skill.xml", "skill", zh.skillTexts, en.skillTexts, zh.skillFigures, en.skillFigures, true);
        compareCopy("en_US/xml/taskid.xml", "task", zh.taskTexts, en.taskTexts, zh.taskFigures, en.taskFigures, true);
        // Tips are compared by number only, since the texts themselves are supposed to differ.
        if (zh.tips != en.tips) report("en_US/xml/tips.xml", "tips", "has another number of tips than the Chinese table");
        for (const auto& e : zh.overTips)
            if (en.overTips.at(e.first) != e.second)
                report("en_US/xml/gameovertip.xml", record("taskid", e.first), "has another number of tips than the Chinese table");
    }

    // ---------------------------------------------------------------- the passes

    void pass(const std::vector<PetRow>& pets, const std::set<int>& sentMonsters) {
        // Does what has to be repeated per language. The levels and the set of monsters come from
        // the Chinese load, while names and texts come from the tables loaded for this pass.
        for (const LevelData& l : levels)
            for (const GameTaskAwardInfo& task : l.config.tasks) checkTaskText(l, task);
        checkMonsters(sentMonsters);
        checkWeapons();
        checkRolesAndSkins();
        checkPets(pets);
        checkSkillsAndShop();
        checkStarsAndTips();
        checkTablePictures(pets);
        checkGuide();
        // These tables carry both languages side by side or name both copies, so a second round
        // would only repeat the findings. checkGameTexts goes first because it reloads the texts
        // that the others look up.
        if (!english) {
            checkGameTexts(pets);
            checkGiftBags();
            // the hub's small buttons
            for (int id : {ScreenTexts::LabelAchievement, ScreenTexts::LabelRanking, ScreenTexts::LabelVideo,
                           ScreenTexts::LabelShare}) {
                // Reported here because checkButtonLabels stays silent about an id that has no
                // text.
                if (!GameText::getInstance()->getRows().count(id))
                    report("xml/gameText.xml", record("text", id), "is missing: a hub button's label picture is named by it");
                checkButtonLabels(id, "src/screens/main/ScreenTexts.h", record("label text", id));
            }
        }
    }

    void run() {
        // Remembered so that both can be put back at the end. An early return added to this method
        // would have to restore them too.
        const std::vector<std::string> paths = files->getSearchPaths();
        const std::string language = LocaleManager::getInstance()->getLocaleLanguage();
        // Chinese: the plain files
        std::vector<std::string> plain;
        // The English folder may already be among the paths. It is taken out so that an English
        // copy cannot hide the plain file in the Chinese pass.
        for (const std::string& p : paths)
            if (p != "english/") plain.push_back(p);
        files->setSearchPaths(plain);
        LocaleManager::getInstance()->setLocaleLanguage("");
        english = false;
        // Tables before levels: loadLevels asks the star table how many levels there are, and the
        // level checks look up monsters, weapons and skills.
        loadTables();
        loadLevels();
        // sentMonsters collects what any level sends; items collects drops and paid awards. Both
        // are filled by the loop below and read after it.
        std::set<int> sentMonsters, items;
        for (const LevelData& l : levels) {
            checkLevelRecords(l, items);
            for (const GameTaskAwardInfo& task : l.config.tasks) checkTaskRules(l, task);
            for (const auto& entry : l.config.waves) {
                sentMonsters.insert(entry.second.monsterID);
                // The bubble that hatches from an egg is shown in battle without an entry of its
                // own, so it is added here to have its name and armature checked.
                if (config->getMonster(entry.second.monsterID).type == MonsterInfo::TypeEgg) sentMonsters.insert(53);
            }
        }
        // Item 13 is left out, here and for the awards below: it is a valid item but is not
        // expected to have a numbered bonus picture.
        for (int item : items)
            if (knownItem(item) && item != 13) {
                char picture[64];
                std::snprintf(picture, sizeof(picture), "game/bonus/bonus_%d.png", item);
                expectFile(picture, "game/bonus", record("item", item), "drop picture");
            }
        // the level panel and the pause and win screens show each task's
        // award by its picture (a weapon by the weapon's own)
        std::set<int> awarded;
        // Gathered separately from items, which mixes in drops and leaves out the awards of gift
        // levels.
        for (const LevelData& l : levels)
            for (const GameTaskAwardInfo& task : l.config.tasks)
                for (const ItemChance& award : task.awards) awarded.insert(award.itemID);
        for (int item : awarded)
            if (knownItem(item) && item != 13)
                expectFile("game/bonus/bonus_" + intToString(item) + ".png", "game/bonus", record("item", item),
                           "award picture");
        // what a dropped item plays while it flies to the resource bar
        for (int item : items)
            if (knownItem(item)) art.expectPack(GamePacks::bonusGlint(item), "", "src/services/GamePacks.h", record("glint of item", item));
        // Needs the Chinese search paths, which are in force from above; the English rows are
        // loaded later in the same way.
        const std::vector<PetRow> pets = loadPets();
        pass(pets, sentMonsters);
        art.checkTree();
        // The sounds, armatures and packs named in code are checked once, with the plain files.
        for (const char* sound : GameSounds::all()) art.expectFile(sound, "src/services/GameSounds.h", "sound", "sound");
        for (const GameArmatures::Named& a : GameArmatures::all())
            art.expectArmature(a.file, a.name, "src/services/GameArmatures.h", std::string("armature ") + a.name);
        for (const GamePacks::Named& p : GamePacks::all()) {
            const std::string pack = p.pack;
            // A pack without an animation name is labelled with the last part of its path: "a/b/c"
            // gives "c". Without a slash the search gives npos, and adding 1 wraps it to 0, so the
            // whole name is used.
            const std::string animation = *p.animation ? p.animation : pack.substr(pack.find_last_of('/') + 1);
            art.expectPack(pack, p.animation, "src/services/GamePacks.h", "animation " + animation);
        }
        // Money, levels and pieces are figures and not texts, so the walk is done once, while the
        // Chinese tables are still loaded.
        walkCampaign(pets);
        checkPieceBudgets();
        // Has to stand before the second loadTables, which replaces the data it reads.
        const Snapshot zh = snapshot(pets);

        // English: "english/" first and the language folder "en_US"
        std::vector<std::string> withEnglish = plain;
        // Put in front so that an English copy wins over the plain file. The plain paths stay
        // behind it, so tables without a copy are still found.
        withEnglish.insert(withEnglish.begin(), "english/");
        files->setSearchPaths(withEnglish);
        LocaleManager::getInstance()->setLocaleLanguage("en_US");
        english = true;
        // Loads only the tables again. The levels are kept, since their figures do not depend on
        // the language.
        loadTables();
        const std::vector<PetRow> englishPets = loadPets();
        pass(englishPets, sentMonsters);
        // Reset before the comparison, whose reports name the English files themselves and need no
        // suffix.
        english = false;
        compareCopies(zh, snapshot(englishPets));

        files->setSearchPaths(paths);
        LocaleManager::getInstance()->setLocaleLanguage(language);
    }
};

std::vector<ContentProblem> ContentChecker::check() {
    // A new Impl for each call, so findings do not pile up when check is called again.
    Impl impl;
    impl.run();
    return impl.problems;
}

std::string ContentChecker::describe(const ContentProblem& problem) {
    // Gives one line per problem, for example "xml/pet.xml [pet 1]: has no price in fish or gold".
    return problem.file + " [" + problem.record + "]: " + problem.message;
}

int ContentChecker::runCommand() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // the saves go to a scratch folder: checking never touches the player's
    std::error_code ec;
    // The process id in the name keeps two checks running at the same time out of each other's
    // folder. The calls with an error code report failure through ec and do not throw a
    // file-system error.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(ec) / ("vornpaw-check-" + intToString(static_cast<int>(::getpid())));
    std::filesystem::create_directories(scratch, ec);
    // Set before the game data is dropped, so that an instance made during the check is created
    // with the scratch folder already in force.
    files->setWritablePath(scratch.string() + "/");
    GameData::destroyInstance();
    GameData::setXMLFilePath("");
    ContentChecker checker;
    const std::vector<ContentProblem> problems = checker.check();
    // Printed through "%s" and not used as the format, because the messages quote texts that may
    // themselves contain "%s" or "%d".
    for (const ContentProblem& p : problems) std::printf("%s\n", describe(p).c_str());
    std::printf("content of %s: %d problem%s\n", files->getAssetRoot().c_str(), static_cast<int>(problems.size()),
                problems.size() == 1 ? "" : "s");
    std::fflush(stdout);
    // Dropped before the folder is removed, so no game data that belongs to the scratch folder
    // outlives it.
    GameData::destroyInstance();
    std::filesystem::remove_all(scratch, ec);
    // The exit status for scripts: 0 without problems, 1 with at least one, whatever their number.
    return problems.empty() ? 0 : 1;
}
