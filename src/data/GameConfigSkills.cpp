// GameConfig: the skills' table and level data, and the player's saved
// count of each skill.
#include <tinyxml2.h>

#include <climits>
#include <cstdio>

#include "app/StringUtils.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using namespace xmltable;

namespace {

const char* const kRecord = "object";

// Used for skill counts, which are stored unencoded and may therefore reach INT_MAX.
int clampToInt(long long v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v)); }

}  // namespace

// ---------------------------------------------------------------- the table

void GameConfig::loadSkillConfig() {
    // References handed out by getSkillByType for known skills end here, so none may be held
    // across a reload.
    m_skills.clear();
    const std::string file = localised("xml/skill.xml");
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = load(file, doc);
    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        SkillInfo info;
        info.id = static_cast<SkillInfo::SkillType>(attrInt(e, "id"));
        info.price = attrInt(e, "price");
        info.tag = attrInt(e, "tag");
        info.cd = attrFloat(e, "cd");
        info.externalData = attrFloat(e, "externalData");
        info.name = attrStr(e, "name");
        info.desc = attrStr(e, "desc");
        // Stays 0 until checkSkillNum puts in the saved count.
        info.count = 0;
        // The id is a plain enum, so moving the rest of info in the same call does not disturb the
        // key. The first of two records with one id is kept.
        m_skills.emplace(info.id, std::move(info));
    }
    // Comes after the loop because checkSkillNum only fills in skills already in the map.
    if (root) checkSkillNum();
}

void GameConfig::loadSkillData() {
    // Types 1 to 3 each have a file of their own, with one strength value per level. A missing
    // file leaves its type without a table, and getSkillData then answers 1.
    m_skillData.clear();
    for (int type = 1; type <= 3; ++type) {
        char name[64];
        std::snprintf(name, sizeof(name), "xml/skill_%d_data.txt", type);
        if (engine::FileUtils::getInstance()->fullPathForFilename(name).empty()) {
            engine::log("table [%s] not found; the skill keeps its base strength", name);
            continue;
        }
        const std::vector<double> values = loadNumberLines(name);
        std::map<int, float>& table = m_skillData[static_cast<SkillInfo::SkillType>(type)];
        // The first value belongs to level 0, so the keys run without gaps from 0 to size - 1.
        // getSkillData relies on that.
        for (size_t i = 0; i < values.size(); ++i) table[static_cast<int>(i)] = static_cast<float>(values[i]);
    }
}

// For an unknown type the reference points to one shared object. The next unknown lookup resets
// it, so changes made through it don't last.
SkillInfo& GameConfig::getSkillByType(SkillInfo::SkillType type) {
    auto it = m_skills.find(type);
    if (it != m_skills.end()) return it->second;
    // handed out by reference: reset it so no caller sees another's changes
    m_defaultSkill = SkillInfo();
    return m_defaultSkill;
}

// Returns copies; changing them does not affect the player's counts.
std::vector<SkillInfo> GameConfig::getAllSkill() const {
    std::vector<SkillInfo> out;
    for (const auto& entry : m_skills) out.push_back(entry.second);
    return out;
}

SkillInfo& GameConfig::getSkillInfoByGameItem(GameItem item) {
    switch (item) {
        case GameItems::Shield: return getSkillByType(SkillInfo::SkillShield);
        case GameItems::Bomb: return getSkillByType(SkillInfo::SkillBomb);
        case GameItems::Freeze: return getSkillByType(SkillInfo::SkillFreeze);
        default: return getSkillByType(SkillInfo::SkillNone);
    }
}

// A level past the table gets the last value: with entries for 0 to 4, level 9 reads entry 4.
// Without a table the answer is 1.
float GameConfig::getSkillData(SkillInfo::SkillType type, int level) const {
    auto table = m_skillData.find(type);
    if (table == m_skillData.end() || table->second.empty()) return 1.f;
    auto value = table->second.find(level);
    if (value != table->second.end()) return value->second;
    // As unsigned, a negative level becomes a huge number and also gets the last value.
    if (static_cast<unsigned>(level) >= table->second.size()) return table->second.rbegin()->second;
    return 1.f;
}

// ---------------------------------------------------------------- saved counts

bool GameConfig::changeSkillNum(SkillInfo::SkillType type, int delta) {
    // Changes the count in memory only; storeSkillNum has to follow to keep it. An unknown skill
    // or a result below zero returns false and leaves the count alone, so 2 with a delta of -3
    // stays 2.
    auto it = m_skills.find(type);
    if (it == m_skills.end()) return false;
    const long long n = static_cast<long long>(it->second.count) + delta;
    if (n < 0) return false;
    it->second.count = clampToInt(n);
    return true;
}

// Writes all counts as "type,count|", for example "1,3|2,0|". checkSkillNum reads the same form.
void GameConfig::storeSkillNum() {
    std::string text;
    for (const auto& entry : m_skills) {
        char piece[40];
        std::snprintf(piece, sizeof(piece), "%d,%d|", static_cast<int>(entry.first), entry.second.count);
        text += piece;
    }
    setStringForKey(GameData::getInstance(), SaveKeys::SkillCounts, text.c_str());
}

void GameConfig::checkSkillNum() {
    const std::string text = getStringForKey(GameData::getInstance(), SaveKeys::SkillCounts);
    if (text.empty()) {
        // With no saved text, every skill in the table starts with three uses, and these are
        // stored at once so that the next start reads them back.
        for (auto& entry : m_skills) entry.second.count = 3;
        storeSkillNum();
        return;
    }
    for (const std::string& piece : splits(text, "|")) {
        const std::vector<std::string> parts = splits(piece, ",");
        // Also drops whatever follows the final "|".
        if (parts.size() != 2) continue;
        auto it = m_skills.find(static_cast<SkillInfo::SkillType>(xmltable::toInt(parts[0].c_str())));
        // Skills named in the save but absent from the table are ignored. One in the table but
        // absent from the save keeps the 0 from loading.
        if (it == m_skills.end()) continue;
        const int count = xmltable::toInt(parts[1].c_str());
        it->second.count = count < 0 ? 0 : count;
    }
}
