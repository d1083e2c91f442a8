// GameConfig: the read-only tables and their lookups.
#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "app/StringUtils.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using namespace xmltable;

namespace {

const char* const kRecord = "object";

// The engine is shared through the Director, so draws made here also move on the sequence for its
// other users.
std::mt19937& randomEngine() { return engine::Director::getInstance()->getRandomEngine(); }

// Reads "x,y". A missing attribute leaves the default vector, and a single number sets x alone.
engine::Vec2 readVector(const XMLElement* e, const char* name) {
    engine::Vec2 v;
    const std::string text = attrStr(e, name);
    if (text.empty()) return v;
    const std::vector<std::string> pieces = splits(text, ",");
    v.x = static_cast<float>(toDouble(pieces[0].c_str()));
    if (pieces.size() > 1) v.y = static_cast<float>(toDouble(pieces[1].c_str()));
    return v;
}

// Cuts off the fraction, so 12.9 gives 12 and -12.9 gives -12. Casting a float outside int range
// is undefined, hence the limits. 2147483520 is the largest float below 2 to the power of 31.
int truncatedToInt(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483520.f) return INT_MAX;
    if (v <= -2147483648.f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// ---------------------------------------------------------------- monsters

void GameConfig::loadMonsterFile() { readMonsters(readText("xml/monster.xml"), "xml/monster.xml"); }
void GameConfig::loadMonstersFromText(const std::string& xml) { readMonsters(xml, "monsters"); }

// Shared by the file and the text loader. It clears the map first, so references from getMonster
// must not be kept across a reload.
void GameConfig::readMonsters(const std::string& xml, const std::string& what) {
    m_monsters.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(parse(xml, what, doc), kRecord); e; e = e->NextSiblingElement()) {
        MonsterInfo info;
        info.id = attrInt(e, "id");
        info.name = attrStr(e, "name");
        info.type = static_cast<MonsterInfo::MonsterType>(attrInt(e, "type"));
        if (info.type == MonsterInfo::TypeBoss) {
            // Only the first element is looked up by name; the siblings after it are read as
            // attacks whatever they are called. Other children of a boss therefore have to come
            // before its attacks.
            for (XMLElement* a = e->FirstChildElement("attack"); a; a = a->NextSiblingElement()) {
                BossAttackInfo attack;
                attack.attType = attrInt(a, "attType");
                attack.attStyle = attrInt(a, "attStyle");
                attack.bulletNum = attrInt(a, "bulletNum");
                attack.shotInterval = attrFloat(a, "shotInterval");
                info.attacks.push_back(attack);
            }
        }
        info.level = attrInt(e, "level");
        info.hp = attrInt(e, "hp");
        info.file = attrStr(e, "file");
        info.shotInterval = attrFloat(e, "shotInterval");
        info.attnum = attrInt(e, "attnum");
        info.attType = attrInt(e, "attType");
        info.mskill = static_cast<MonsterInfo::MonsterSkill>(attrInt(e, "mskill"));
        info.speed = readVector(e, "speed");
        info.accelerate = readVector(e, "accelerate");
        // emplace keeps the first record when an id occurs twice.
        m_monsters.emplace(info.id, std::move(info));
    }
}

// An unknown id gives the shared default monster, so callers need no null check but can't tell a
// miss from the result alone.
const MonsterInfo& GameConfig::getMonster(int id) const {
    auto it = m_monsters.find(id);
    return it == m_monsters.end() ? m_defaultMonster : it->second;
}

// ---------------------------------------------------------------- levels

bool GameConfig::loadTollgateFile(int starID, int tollgateIndex, bool onlyCheck) {
    char name[96];
    std::snprintf(name, sizeof(name), "xml/tollgateData/tollgateid_%d_%d.xml", starID, tollgateIndex);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(name);
    // A missing file returns before anything is cleared, so the level loaded earlier stays in
    // place.
    if (full.empty()) return false;
    // Answers whether the level exists without replacing the current one.
    if (onlyCheck) return true;
    const std::string xml = files->getStringFromFile(full);
    readTollgate(xml, name);
    // True means the file had text, not that it parsed. An empty file has already cleared the
    // waves, tasks and chances by now.
    return !xml.empty();
}

bool GameConfig::loadTollgateFromText(const std::string& xml) {
    readTollgate(xml, "level");
    return !xml.empty();
}

void GameConfig::readTollgate(const std::string& xml, const std::string& what) {
    // Cleared before parsing, so text that fails to parse leaves no waves, tasks or chances from
    // the level before.
    m_tollgateConfig.waves.clear();
    m_tollgateConfig.tasks.clear();
    m_tollgateConfig.chances.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = parse(xml, what, doc);
    if (!root) return;

    if (XMLElement* header = root->FirstChildElement("object_0")) {
        m_tollgateConfig.mapID = attrInt(header, "mapID");
        m_tollgateConfig.type = attrInt(header, "type");
        // Pairs of monster id and chance: "5:0.3,7:1" gives monster 5 a chance of 0.3 and monster
        // 7 a chance of 1. getTollgateData looks them up by monster id.
        for (const std::string& entry : splits(attrStr(header, "chanceID"), ",")) {
            const std::vector<std::string> parts = splits(entry, ":");
            if (parts.size() != 2) continue;
            m_tollgateConfig.chances.emplace(toInt(parts[0].c_str()),
                                             static_cast<float>(toDouble(parts[1].c_str())));
        }
        for (XMLElement* t = header->FirstChildElement("task"); t; t = t->NextSiblingElement()) {
            GameTaskAwardInfo task;
            task.taskid = attrInt(t, "taskid");
            // Reads taskarg1, taskarg2 and so on up to the first missing number. With taskarg1 and
            // taskarg3 alone, only the first is taken.
            for (int i = 1;; ++i) {
                char arg[32];
                std::snprintf(arg, sizeof(arg), "taskarg%d", i);
                if (!t->Attribute(arg)) break;
                task.args.push_back(attrInt(t, arg));
            }
            for (XMLElement* a = t->FirstChildElement("awarding"); a; a = a->NextSiblingElement()) {
                // The chance is set to 0 because it is not read for task awards, unlike the wave
                // awards below.
                task.awards.push_back(ItemChance{attrInt(a, "itemID"), attrInt(a, "num"), 0.f});
            }
            m_tollgateConfig.tasks.push_back(std::move(task));
        }
    }

    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        TollgateInfo info;
        info.index = attrInt(e, "index");
        info.monsterID = attrInt(e, "monsterID");
        info.nextDelay = attrFloat(e, "nextDelay");
        const char* position = e->Attribute("startPosX");
        // Both spellings of the attribute are accepted, and startPosX wins if a record has both.
        // The value may hold x alone or "x,y".
        if (!position) position = e->Attribute("starPosX");
        if (position) {
            const std::vector<std::string> pieces = splits(position, ",");
            info.startPos.x = static_cast<float>(toDouble(pieces[0].c_str()));
            if (pieces.size() >= 2) {
                info.startPos.y = static_cast<float>(toDouble(pieces[1].c_str()));
            } else {
                // Without a y the height depends on the monster's type, so the monster table has
                // to be loaded before any level.
                const int type = getMonster(info.monsterID).type;
                if (type == MonsterInfo::TypeBubble || type == MonsterInfo::TypeEgg ||
                    type == MonsterInfo::TypeHostage) {
                    // these float in the upper part of the field
                    info.startPos.y = static_cast<float>(660 + randomEngine()() % 520);
                } else {
                    info.startPos.y = 1280.f;
                }
            }
        }
        for (XMLElement* a = e->FirstChildElement("awarding"); a; a = a->NextSiblingElement()) {
            info.awards.push_back(ItemChance{attrInt(a, "itemID"), attrInt(a, "num"), attrFloat(a, "chance")});
        }
        // Waves are keyed by their index; a second record with the same index is dropped.
        m_tollgateConfig.waves.emplace(info.index, std::move(info));
    }
}

// Loads the level to read its type, so it replaces the one held in m_tollgateConfig. A level that
// can't be loaded answers 0.
int GameConfig::getTollgateType(int starID, int tollgateIndex) {
    if (!loadTollgateFile(starID, tollgateIndex, false)) return 0;
    return m_tollgateConfig.type;
}

// False unless the level has type 1. With the saved furthest level at star 2, stage 5, level 2,4
// of that type answers true, while 2,5 does so only if the saved MaxStageAtk is not 0. The loaded
// level is replaced along the way, through getTollgateType.
bool GameConfig::isUseFishSInTollgate(int starID, int tollgateIndex) {
    if (getTollgateType(starID, tollgateIndex) != 1) return false;
    if (starID == decodeAmount(getSaveMaxStageStar()) && tollgateIndex == decodeAmount(getSaveMaxStage())) {
        return decodeAmount(getSaveMaxStageAtk()) != 0;
    }
    return true;
}

// Returns copies with canShot decided anew on each call; the loaded level is not changed. Monsters
// without a listed chance keep the value they have.
std::deque<TollgateInfo> GameConfig::getTollgateData() {
    std::deque<TollgateInfo> out;
    for (const auto& entry : m_tollgateConfig.waves) {
        TollgateInfo info = entry.second;
        auto chance = m_tollgateConfig.chances.find(info.monsterID);
        if (chance != m_tollgateConfig.chances.end()) {
            // Takes 31 random bits and divides by 2 to the power of 31, so u is at least 0 and
            // below 1. A chance of 1 therefore always succeeds, and 0.25 succeeds about one time
            // in four.
            const double u = static_cast<double>(randomEngine()() & 0x7fffffffu) / 2147483648.0;
            info.canShot = chance->second >= u;
        }
        out.push_back(std::move(info));
    }
    return out;
}

// A set, so a file shared by several waves appears once.
std::set<std::string> GameConfig::getCurrentTollgateMonsterFiles() const {
    std::set<std::string> files;
    for (const auto& entry : m_tollgateConfig.waves) files.insert(getMonster(entry.second.monsterID).file);
    return files;
}

// ---------------------------------------------------------------- role levels

void GameConfig::loadExp() {
    // The two tables count differently: the first blood value belongs to level 0, the first
    // experience value to level 1. An entry in the experience table is the cost of reaching that
    // level from the one below.
    m_bloodTable.clear();
    m_expTable.clear();
    const std::vector<double> blood = loadNumberLines("xml/r_level2Bl.txt");
    for (size_t i = 0; i < blood.size(); ++i) m_bloodTable[static_cast<int>(i)] = static_cast<float>(blood[i]);
    const std::vector<double> exp = loadNumberLines("xml/r_exp2L.txt");
    for (size_t i = 0; i < exp.size(); ++i) m_expTable[static_cast<int>(i) + 1] = truncatedToInt(static_cast<float>(exp[i]));
}

// The keys run from 1 to n, so the size is also the top level. -1 means there is no such level and
// tells callers to stop; an empty table or a level below 1 answers 0.
int GameConfig::getNextLevelExp(int level) {
    const int n = static_cast<int>(m_expTable.size());
    if (n > 0 && level > n) return -1;
    auto it = m_expTable.find(level);
    return it == m_expTable.end() ? 0 : it->second;
}

int GameConfig::getMaxblood(int level) {
    const size_t m = m_bloodTable.size();
    // Levels past the table get its last value, and so does a negative level, which turns into a
    // huge unsigned number.
    if (m > 0 && static_cast<unsigned>(level) >= m) return truncatedToInt(m_bloodTable.rbegin()->second);
    auto it = m_bloodTable.find(level);
    if (it != m_bloodTable.end()) return truncatedToInt(it->second);
    // Reached with an empty table. The lookup adds an entry of 0 for level 0, so later calls also
    // answer 0.
    return truncatedToInt(m_bloodTable[0]);
}

// ---------------------------------------------------------------- roles, pets

void GameConfig::loadRoleFile() {
    m_roles.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(load("xml/roleid.xml", doc), kRecord); e; e = e->NextSiblingElement()) {
        RoleFileInfo info;
        info.id = attrInt(e, "id");
        // Read only if present, so that a record without it keeps the default from RoleFileInfo.
        if (has(e, "count")) info.count = attrInt(e, "count");
        info.file = attrStr(e, "file");
        info.arname = attrStr(e, "arname");
        info.name = attrStr(e, "name");
        info.desc = attrStr(e, "desc");
        m_roles.emplace(info.id, std::move(info));
    }
}

void GameConfig::loadPetConfigFile() {
    m_pets.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(load("xml/petConfig.xml", doc), kRecord); e; e = e->NextSiblingElement()) {
        PetInfo info;
        info.sid = attrInt(e, "sid");
        info.petfile = attrStr(e, "petfile");
        info.bulletRes = attrStr(e, "bulletRes");
        info.arname = attrStr(e, "arname");
        info.bulletType = attrInt(e, "bulletType");
        info.att = attrInt(e, "att");
        m_pets.emplace(info.sid, std::move(info));
    }
}

// An unknown id gives the shared default role; getPetInfo does the same for pets.
const RoleFileInfo& GameConfig::getRoleInfo(int id) const {
    auto it = m_roles.find(id);
    return it == m_roles.end() ? m_defaultRole : it->second;
}

const PetInfo& GameConfig::getPetInfo(int sid) const {
    auto it = m_pets.find(sid);
    return it == m_pets.end() ? m_defaultPet : it->second;
}

// ---------------------------------------------------------------- tasks

void GameConfig::loadTaskFile() {
    m_taskDescs.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The path goes through localised, as with both tips tables below, while roles and pets use
    // one fixed file.
    for (XMLElement* e = firstRecord(load(localised("xml/taskid.xml"), doc), kRecord); e;
         e = e->NextSiblingElement()) {
        GameTaskDesc desc;
        desc.id = attrInt(e, "id");
        desc.type = attrInt(e, "type");
        desc.name = attrStr(e, "name");
        desc.desc = attrStr(e, "desc");
        m_taskDescs.emplace(desc.id, std::move(desc));
    }
}

// ---------------------------------------------------------------- tips

void GameConfig::loadTips() {
    m_tips.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(load(localised("xml/tips.xml"), doc), kRecord); e;
         e = e->NextSiblingElement()) {
        m_tips.push_back(TipsConfig{attrInt(e, "id"), attrStr(e, "head"), attrStr(e, "msg")});
    }
}

void GameConfig::loadGameOverTips() {
    m_gameOverTips.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(load(localised("xml/gameovertip.xml"), doc), kRecord); e;
         e = e->NextSiblingElement()) {
        const int taskid = attrInt(e, "taskid");
        // Gathers the tips of one record under its taskid. A second record with the same taskid is
        // dropped whole, not merged.
        std::vector<GameOverTips> tips;
        for (XMLElement* t = e->FirstChildElement("tip"); t; t = t->NextSiblingElement()) {
            GameOverTips tip;
            tip.id = attrInt(t, "id");
            tip.maxlen = attrInt(t, "maxlen");
            tip.msg = attrStr(t, "msg");
            if (const char* pos = t->Attribute("pos")) {
                const std::vector<std::string> pieces = splits(pos, ",");
                // A position needs exactly two numbers and a color exactly three; otherwise the
                // default stays.
                if (pieces.size() == 2) {
                    tip.pos = engine::Vec2(static_cast<float>(toDouble(pieces[0].c_str())),
                                           static_cast<float>(toDouble(pieces[1].c_str())));
                }
            }
            if (const char* color = t->Attribute("color")) {
                const std::vector<std::string> pieces = splits(color, ",");
                if (pieces.size() == 3) {
                    // The mask keeps the low eight bits, so 256 becomes 0 and is not capped at
                    // 255.
                    tip.color = engine::Color3B(static_cast<uint8_t>(toInt(pieces[0].c_str()) & 0xff),
                                                static_cast<uint8_t>(toInt(pieces[1].c_str()) & 0xff),
                                                static_cast<uint8_t>(toInt(pieces[2].c_str()) & 0xff));
                }
            }
            tips.push_back(std::move(tip));
        }
        m_gameOverTips.emplace(taskid, std::move(tips));
    }
}

TipsConfig GameConfig::getRandomTips() const {
    // Needed because size() - 1 would wrap to the largest size_t on an empty list. The bounds of
    // the distribution are inclusive.
    if (m_tips.empty()) return TipsConfig();
    std::uniform_int_distribution<size_t> pick(0, m_tips.size() - 1);
    return m_tips[pick(randomEngine())];
}

std::vector<GameOverTips> GameConfig::getGameOverTips(int taskid) {
    auto it = m_gameOverTips.find(taskid);
    if (it != m_gameOverTips.end()) return it->second;
    // A taskid without its own tips gets those stored under 0. If there are none either, the
    // lookup adds an empty list there and returns a copy of it.
    return m_gameOverTips[0];
}
