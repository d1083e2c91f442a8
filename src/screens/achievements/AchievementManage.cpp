/*
 * Holds the achievement ladders, the player's position on each, and the monster and heart counts.
 * The first getInstance call loads the counts and positions from GameData and the rungs from XML
 * files. A position is an index into its ladder, and one past the end means the ladder is
 * finished. getReward is the one place that pays a reward and moves a position on, and it saves at
 * once. The achievements belong to this object, so pointers to them end with it.
 */
#include "screens/achievements/AchievementManage.h"

#include <cstdio>
#include <cstdlib>

#include "app/StringUtils.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include <tinyxml2.h>

AchievementManage* AchievementManage::s_instance = nullptr;

AchievementManage* AchievementManage::getInstance() {
    if (!s_instance) {
        s_instance = new AchievementManage();
        // load runs after the pointer is set, so a call to getInstance made during loading would
        // get this object instead of creating another.
        s_instance->load();
    }
    return s_instance;
}

// The choice reaches the destructor through m_saveOnExit. With false, counts changed since the
// last save are dropped, and the next getInstance starts again from what was stored.
void AchievementManage::destroyInstance(bool saveFirst) {
    if (!s_instance) return;
    s_instance->m_saveOnExit = saveFirst;
    delete s_instance;
    s_instance = nullptr;
}

// Does not create the instance: if nothing was loaded, there is nothing to save.
void AchievementManage::saveIfCreated() {
    if (s_instance) s_instance->save();
}

AchievementManage::AchievementManage() : m_ladders(3), m_curIndex(3, 0) {}

AchievementManage::~AchievementManage() {
    if (m_saveOnExit) save();
    for (auto& ladder : m_ladders)
        for (Achievement* a : ladder) delete a;
}

void AchievementManage::load() {
    GameData* store = GameData::getInstance();
    m_heartCount = GameConfig::getIntegerForKey(store, kHeartKey);
    m_monsterCount = GameConfig::getIntegerForKey(store, kMonsterKey);
    const std::string indices = GameConfig::getStringForKey(store, kIndexKey);
    if (!indices.empty()) {
        // the saved positions overwrite the zeros, one per ladder kind
        std::vector<int> read;
        strVecInt(indices, read);
        // A saved list longer than three keeps its extra numbers, and save writes them back. A
        // shorter one leaves zeros: "2,1" gives 2, 1, 0.
        if (read.size() > m_curIndex.size()) m_curIndex.resize(read.size(), 0);
        for (size_t i = 0; i < read.size(); ++i) m_curIndex[i] = read[i];
    }
    if (m_curIndex.size() < 3) m_curIndex.resize(3, 0);
    // Only negative positions are reset. One beyond the ladder's end is valid and means that all
    // its rungs are claimed.
    for (int& i : m_curIndex)
        if (i < 0) {
            engine::log("AchievementManage: a saved ladder position is negative (\"%s\"); starting it at 0",
                        indices.c_str());
            i = 0;
        }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (int n = 0; n < 3; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "xml/achievement/achievement%d.xml", n);
        // The first missing file ends the loading, so later ladders stay empty even if their files
        // exist. A file that cannot be parsed costs only its own ladder.
        if (!files->isFileExist(path)) break;
        const std::string text = files->getStringFromFile(path);
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
            engine::log("AchievementManage: %s cannot be parsed; that ladder stays empty", path);
            continue;
        }
        // Numbers the rungs from 0 in file order, so an achievement's id equals its position in
        // the ladder.
        int id = 0;
        for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("sample"); e;
             e = e->NextSiblingElement("sample")) {
            auto* a = new Achievement();
            a->setGold(e->IntAttribute("gold", 0));
            a->setFish(e->IntAttribute("fish", 0));
            a->setTargetNum(e->IntAttribute("num", 0));
            a->setName(e->Attribute("name") ? e->Attribute("name") : "");
            a->setDescription(e->Attribute("description") ? e->Attribute("description") : "");
            a->setType(static_cast<Achievement::TYPE>(n));
            a->setVecIntStar(e->Attribute("num2") ? e->Attribute("num2") : "");
            a->setID(id++);
            m_ladders[n].push_back(a);
        }
    }
}

// save writes both counts and all positions, so earlier unsaved monster kills are stored along
// with the win.
void AchievementManage::recordThreeStarWin() {
    addHeartCount(1);
    save();
}

void AchievementManage::save() {
    GameData* store = GameData::getInstance();
    GameConfig::setStringForKey(store, kHeartKey, std::to_string(m_heartCount).c_str());
    GameConfig::setStringForKey(store, kMonsterKey, std::to_string(m_monsterCount).c_str());
    std::string joined;
    // Writes the form that load reads back, such as "2,0,1", with a comma before every number but
    // the first.
    for (size_t i = 0; i < m_curIndex.size(); ++i) joined += (i ? "," : "") + std::to_string(m_curIndex[i]);
    GameConfig::setStringForKey(store, kIndexKey, joined.c_str());
}

// Null means a finished or empty ladder or an unknown type, and callers must expect it.
Achievement* AchievementManage::getCurAchievement(Achievement::TYPE type) {
    const int t = static_cast<int>(type);
    if (t < 0 || t > 2) return nullptr;
    const int index = m_curIndex[t];
    if (index < 0 || index >= static_cast<int>(m_ladders[t].size())) return nullptr;
    return m_ladders[t][index];
}

int AchievementManage::getCurNum(Achievement::TYPE type) {
    switch (type) {
        case Achievement::Monsters:
            return m_monsterCount;
        case Achievement::Hearts:
            return m_heartCount;
        case Achievement::Level:
            // The level is not counted here; it comes straight from GameConfig and is not part of
            // save.
            return GameConfig::getInstance()->getCurrentLevel();
    }
    return 0;
}

bool AchievementManage::isGetReward(Achievement* achievement) {
    if (!achievement) return false;
    // A target of 0 can be claimed from the start.
    return getCurNum(achievement->getType()) >= achievement->getTargetNum();
}

bool AchievementManage::getReward(Achievement* achievement) {
    // This also turns away null, so the lines below can use the pointer.
    if (!isGetReward(achievement)) return false;
    // only the rung a ladder is at can be claimed, and only once
    const int t = static_cast<int>(achievement->getType());
    if (getCurAchievement(achievement->getType()) != achievement) {
        engine::log("AchievementManage: achievement %d of ladder %d is not the current one; nothing claimed",
                    achievement->getID(), t);
        return false;
    }
    GameConfig* config = GameConfig::getInstance();
    config->changeAndSaveGoldNum(achievement->getGold());
    config->changeAndSaveFishNum(achievement->getFish());
    // The target is taken off the count and the rest carries over to the next rung: 70 kills
    // against a target of 50 leave 20. Levels are not used up, so targets on that ladder are
    // compared with the full level.
    if (t == Achievement::Monsters) m_monsterCount -= achievement->getTargetNum();
    if (t == Achievement::Hearts) m_heartCount -= achievement->getTargetNum();
    m_curIndex[t] += 1;
    // Saved after both the count and the position have changed, so the two are stored in step.
    save();
    return true;
}

// Finished ladders give null, which isGetReward answers with false, so the result runs from 0 to
// 3.
int AchievementManage::getNumReward() {
    int n = 0;
    for (int t = 0; t < 3; ++t)
        if (isGetReward(getCurAchievement(static_cast<Achievement::TYPE>(t)))) ++n;
    return n;
}
