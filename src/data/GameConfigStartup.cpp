// GameConfig: start-up. The saved progress is read first (a first launch
// writes the defaults), then every table in one fixed order.
#include <string>

#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/GameTemData.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"

namespace {

// An encoded amount as stored: 2 * v + 100, so nothing valid is below 100.
// A missing or damaged value would decode to a negative amount; it reads as
// the first-launch value instead.
int readEncoded(GameData* store, const char* key, int firstLaunchValue) {
    // Returns the encoded form in either case, ready for the member. "110" is kept and stands for
    // 5; "37" is below 100 and gives the first-launch value. The replacement is not written back,
    // so the store keeps its old text until the next save of that key.
    const std::string text = GameConfig::getStringForKey(store, key);
    const int e = xmltable::toInt(text.c_str());
    if (text.empty() || e < 100) {
        engine::log("GameConfig: saved value of [%s] is missing or damaged (\"%s\"); using %d", key, text.c_str(),
                    firstLaunchValue);
        return encodeAmount(firstLaunchValue);
    }
    return e;
}

}  // namespace

void GameConfig::loadAllData() {
    // Skins and weapons come first because the load methods below, and addWeaponBySid on a first
    // launch, look them up in these maps.
    addAllCatSkin();
    addAllWeapon();
    GameData* store = GameData::getInstance();
    const std::string marker = getStringForKey(store, SaveKeys::FirstLaunch);
    // The marker written below, "first", has five characters. An empty or very short text counts
    // as a first launch.
    if (marker.size() > 3) {
        // Must be set before getLevelStarMap is called below, which parses this member.
        m_levelStarText = getStringForKey(store, SaveKeys::LevelStars);
        m_saveGoldNum = readEncoded(store, SaveKeys::Gold, 0);
        // The fallback values here match the defaults of the first-launch branch, so a change to
        // one belongs in the other too.
        m_saveMintNum = readEncoded(store, SaveKeys::Mint, 5);
        m_saveDryFilshNum = readEncoded(store, SaveKeys::Fish, 0);
        m_roleExp = readEncoded(store, SaveKeys::RoleExp, 0);
        m_roleLevel = readEncoded(store, SaveKeys::RoleLevel, 0);
        m_levelStars = getLevelStarMap();
        m_saveMaxStage = readEncoded(store, SaveKeys::MaxStage, 1);
        m_saveMaxStageStar = readEncoded(store, SaveKeys::MaxStageStar, 1);
        m_saveMaxStageAtk = readEncoded(store, SaveKeys::MaxStageAtk, 0);
        m_saveGuideIndex = readEncoded(store, SaveKeys::GuideIndex, 1);
        m_saveLastLoginDay = getStringForKey(store, SaveKeys::LastLoginDay);
        m_saveSignNum = readEncoded(store, SaveKeys::SignNum, 0);
        m_saveLastSignTime = getStringForKey(store, SaveKeys::LastSignTime);
        loadWeaponMap(getStringForKey(store, SaveKeys::WeaponLevels));
        loadWearWeaponVec(getStringForKey(store, SaveKeys::WornWeapons));
        loadCatSkinMap(getStringForKey(store, SaveKeys::CatSkinFragments));
        loadReGinerTime();
    } else {
        // Each default goes into the member and into the store, so later starts find a valid
        // encoded value under every one of these keys.
        m_saveGoldNum = encodeAmount(0);
        saveAmount(SaveKeys::Gold, m_saveGoldNum);
        m_saveMintNum = encodeAmount(5);
        saveAmount(SaveKeys::Mint, m_saveMintNum);
        m_saveDryFilshNum = encodeAmount(0);
        saveAmount(SaveKeys::Fish, m_saveDryFilshNum);
        m_roleExp = encodeAmount(0);
        saveAmount(SaveKeys::RoleExp, m_roleExp);
        m_roleLevel = encodeAmount(0);
        saveAmount(SaveKeys::RoleLevel, m_roleLevel);
        m_saveMaxStageStar = encodeAmount(1);
        saveAmount(SaveKeys::MaxStageStar, m_saveMaxStageStar);
        m_saveMaxStage = encodeAmount(1);
        saveAmount(SaveKeys::MaxStage, m_saveMaxStage);
        m_saveMaxStageAtk = encodeAmount(0);
        saveAmount(SaveKeys::MaxStageAtk, m_saveMaxStageAtk);
        m_saveGuideIndex = encodeAmount(1);
        saveAmount(SaveKeys::GuideIndex, m_saveGuideIndex);
        m_saveLastLoginDay = "0";
        setStringForKey(store, SaveKeys::LastLoginDay, "0");
        m_saveSignNum = encodeAmount(0);
        saveAmount(SaveKeys::SignNum, m_saveSignNum);
        m_saveLastSignTime = "0";
        setStringForKey(store, SaveKeys::LastSignTime, "0");
        // Written after the amounts. A first launch cut off before this point leaves no marker,
        // and the next start writes the defaults again.
        setStringForKey(store, SaveKeys::FirstLaunch, "first");
        if (store) {
            // Written directly, because setGameOnLine would leave a stored true as it is. That
            // also makes the null check and the flush necessary here.
            store->setBoolForKey(SaveKeys::Online, false);
            store->flush();
        }
        // The player starts out owning weapon 1. It is not put on the worn list.
        addWeaponBySid(1);
        saveWeaponData();
        saveReGinerTime(0, 0);
    }
    // A preset above 0 replaces the guide index in both branches and is saved, so it also stays
    // for later starts.
    if (const int preset = getGuidePreset(); preset > 0) {
        m_saveGuideIndex = encodeAmount(preset);
        saveAmount(SaveKeys::GuideIndex, m_saveGuideIndex);
    }
    loadFileData();
    GameTemData::getInstance()->resetCatFragment();
}

// Rereads the tables without resetting currencies or levels. loadSkillConfig also touches the
// save: it reads the skill counts and writes the starting ones if there are none.
void GameConfig::loadFileData() {
    DBHelper::getInstance()->init();
    loadMonsterFile();
    loadExp();
    loadGuideData(1);
    loadDialogData();
    // The two loader hooks are optional, so each is tested before the call.
    if (m_guideLoader) m_guideLoader();
    loadTaskFile();
    loadSkillConfig();
    loadRoleFile();
    loadPetConfigFile();
    loadTaskAwardMap();
    loadTips();
    loadGameOverTips();
    loadSkillData();
    if (m_uiTextLoader) m_uiTextLoader();
}

void GameConfig::resetForTesting() {
    // These are encoded values: 100 stands for 0, 110 for 5 and 102 for 1. The members are set
    // without writing to the store, so the saved progress stays as it was.
    m_saveGoldNum = 100;
    m_saveDryFilshNum = 100;
    m_saveMintNum = 110;
    m_saveMaxStageStar = 100;
    // Stands for stage 0, whereas a first launch begins at 1.
    m_saveMaxStage = 100;
    m_saveMaxStageAtk = 100;
    m_saveLastLoginDay = "0";
    m_saveSignNum = 100;
    m_saveLastSignTime = "0";
    m_soundOn = m_musicOn = true;
    m_curStarSid = m_curCatSkinSid = 1;
    m_reGinerBeginTime = m_reGinerEndTime = 0;
    m_saveGuideIndex = 102;
    m_guides.clear();
    m_dialogs.clear();
    m_roleLevel = m_roleExp = 100;
    m_levelStarText.clear();
    m_levelStars.clear();
    // Drops the pointers only. The weapon objects keep their levels until addAllWeapon resets
    // them.
    m_weapons.clear();
    m_wearWeapons.clear();
    m_catSkins.clear();
    m_monsters.clear();
    m_tollgateConfig = TollgateConfig();
    m_expTable.clear();
    m_bloodTable.clear();
    m_skills.clear();
    m_skillData.clear();
    m_roles.clear();
    m_pets.clear();
    m_taskDescs.clear();
    m_tips.clear();
    m_gameOverTips.clear();
    m_awardTaskMap.clear();
    // getCurrentEfficiency uses this pointer without a test, so it must point to an object and not
    // be null.
    m_petAbilities = &m_noPets;
}
