// GameConfig: the task texts, and the tasks that have paid their awards,
// kept in memory and in the records database.
#include "app/StringUtils.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"

namespace {

// Replaces the first "?" of `text` by `value`; false when there is none.
bool fillPlaceholder(std::string& text, const std::string& value) {
    const size_t at = text.find('?');
    if (at == std::string::npos) return false;
    text.replace(at, 1, value);
    return true;
}

// A template used as a format with one empty text: "%%" is "%" and "%s"
// the empty text. Any other "%" stays as written; a template never reaches
// printf, so a stray "%n" or "%d" in a data file cannot do harm.
std::string formatWithEmptyText(const std::string& templ) {
    std::string out;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == '%' && i + 1 < templ.size()) {
            if (templ[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (templ[i + 1] == 's') {
                ++i;
                continue;
            }
        }
        out += templ[i];
    }
    return out;
}

}  // namespace

GameTaskDesc GameConfig::getTaskDesc(int id, std::vector<int> args) {
    GameTaskDesc result;
    auto it = m_taskDescs.find(id);
    if (it == m_taskDescs.end()) return result;
    result.id = id;
    result.type = it->second.type;
    result.name = it->second.name;
    result.args = args;
    const std::string& templ = it->second.desc;
    if (templ.find('?') == std::string::npos) {
        result.desc = templ;
        return result;
    }
    std::string text = templ;
    auto skillName = [this](int type) {
        return getSkillByType(static_cast<SkillInfo::SkillType>(type)).name;
    };
    switch (id) {
        case 1:
            if (args.size() < 1) return result;
            fillPlaceholder(text, intToString(args[0]) + "%");
            break;
        case 2: case 4: case 7: case 10: case 12:
            if (args.size() < 1) return result;
            fillPlaceholder(text, intToString(args[0]));
            break;
        case 3: {
            if (args.size() < 1) return result;
            WeaponData* weapon = getWeaponDataBySid(args[0]);
            if (!weapon) return result;
            fillPlaceholder(text, weapon->getName());
            break;
        }
        case 5:
            // [monster id, count], as the level files and the judging read
            // them: the count goes first in the text, then the monster's name
            if (args.size() < 2) return result;
            fillPlaceholder(text, intToString(args[1]));
            fillPlaceholder(text, getMonster(args[0]).name);
            break;
        case 6: {
            if (args.size() < 2) return result;
            WeaponData* weapon = XMLData::getInstance()->getWeaponData(args[0]);
            fillPlaceholder(text, weapon ? weapon->getName() : std::string("nil"));
            fillPlaceholder(text, intToString(args[1]));
            break;
        }
        case 8: case 9:
            if (args.size() < 2) return result;
            fillPlaceholder(text, skillName(args[0]));
            fillPlaceholder(text, intToString(args[1]));
            break;
        default:
            text = formatWithEmptyText(templ);
            break;
    }
    result.desc = text;
    return result;
}


void GameConfig::loadTaskAwardMap() { m_awardTaskMap = DBHelper::getInstance()->queryAwardTask(); }

std::set<GameTaskInfo> GameConfig::getAwardTaskInfo(const TollgatePosition& position) {
    return DBHelper::getInstance()->queryAwardTask(position);
}

bool GameConfig::addAwardTaskID(const TollgatePosition& position, const GameTaskInfo& task, bool save) {
    auto it = m_awardTaskMap.find(position);
    if (it == m_awardTaskMap.end()) {
        m_awardTaskMap[position].insert(task);
    } else if (it->second.count(task)) {
        if (!save) return false;
        saveTaskAwardToFile();
        return true;
    } else {
        it->second.insert(task);
    }
    if (save) saveTaskAwardToFile();
    return true;
}

void GameConfig::saveTaskAwardToFile() {
    DBHelper* db = DBHelper::getInstance();
    for (const auto& entry : m_awardTaskMap) {
        if (!db->queryAwardTask(entry.first).empty()) {
            db->updateAwardTask(entry.first, entry.second);
        } else {
            db->insertAwardTask(entry.first, entry.second);
        }
    }
}
