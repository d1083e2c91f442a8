// The configuration singleton: every read-only table of the game (monsters,
// the loaded level, role levels, skills, roles, pets, tasks, tips) and the
// player's saved progress (currencies, role level, frontier, stars, weapons,
// skins, skills, timers). Memory is the authority once loadAllData has run;
// each change operation writes its key to the save store at once.
//
// Game thread only.
//
// The members are defined by topic; each file calls only files named after
// it here: GameConfigStartup.cpp (start-up order, reset),
// GameConfigTasks.cpp (task texts, awarded tasks), GameConfigProgress.cpp
// (currencies, experience, weapons, skins, stars, timers),
// GameConfigSkills.cpp (the skill table and the saved counts),
// GameConfigTables.cpp (the other read-only tables), GameConfigGuide.cpp (the
// tutorial's tables), GameConfigStore.cpp (the save store helpers).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "data/CatSkin.h"
#include "data/GameGuideInfo.h"
#include "data/GameRecords.h"
#include "data/PetAbilityProvider.h"
#include "data/WeaponData.h"

class GameData;

// The save keys of the progress. They look random on purpose.
namespace SaveKeys {
constexpr const char* Gold = "s15c2sa1d13D1QEE";
constexpr const char* Fish = "vdms24k1mfasdaewq";
constexpr const char* Mint = "fanoidsoaijdgfjk";
constexpr const char* MaxStageStar = "dasonfjsajkdfsajkdsa";
constexpr const char* MaxStage = "po0mvbmqseqwfdsgs";
constexpr const char* MaxStageAtk = "po0mvbmqseqwfdsgsatk";
constexpr const char* LastLoginDay = "dsakoiqwioncvjfs";
constexpr const char* SignNum = "fnasiodsaihjhj";
constexpr const char* LastSignTime = "dsakjnjnadsads";
constexpr const char* ReGinerBegin = "fasdfsahiui";
constexpr const char* ReGinerEnd = "fasfdasfsajgf";
constexpr const char* GuideIndex = "gieodos021ogafwqeki21masl";
constexpr const char* RoleLevel = "nancdomqwoemlsakdsofmqwl";
constexpr const char* RoleExp = "vmdsofmasdkasni21n31mdos";
constexpr const char* LevelStars = "cdsqn49fsanovdskfsdmgdsp";
constexpr const char* WeaponLevels = "fdsakfjdlsaklnvcxkj";
constexpr const char* WornWeapons = "dsafsafmklnjoewcds";
constexpr const char* CatSkinFragments = "fnjakfkjdashkjfndjsk";
constexpr const char* SkillCounts = "ofnsjai12vd0isdnj21fdasdmasek21jf";
constexpr const char* FirstLaunch = "fnhgkywgdsfr31412fas";
constexpr const char* Online = "fmmflrm23pfdso0fk21eldsf";
// Owned by other screens; reserved here so no two owners pick the same name.
constexpr const char* FirstLoginReward = "vomdfdlsape2kmffkasdgdlsdas";
constexpr const char* AchievementA = "g1e2t3h3e4tcou5t";
constexpr const char* AchievementB = "df2tms2ff2d4s23f";
constexpr const char* AchievementCurrent = "cur34fs7feiti7j";
constexpr const char* Pets = "p3efe62t3h3e4tcou5t";
constexpr const char* PendingLevelUpExp = "R323FDFle55DLvDF66log";
constexpr const char* GiftBagPrefix = "GiftBagManage";
// task records a settlement still has to write to the records database
constexpr const char* SettlementPending = "vq7smr0kpendtsk0a";
}  // namespace SaveKeys

// Amounts stored as 2 * v + 100.
inline int encodeAmount(int v) { return static_cast<int>(2LL * v + 100 > 2147483647 ? 2147483647 : 2LL * v + 100); }
inline int decodeAmount(int e) { return (e - 100) / 2; }

class GameConfig : public Singleton<GameConfig> {
public:
    virtual ~GameConfig() = default;

    // ---- properties (setters only set the member; the operations below save)
    virtual int getSaveGoldNum() const { return m_saveGoldNum; }
    virtual void setSaveGoldNum(int v) { m_saveGoldNum = v; }
    virtual int getSaveDryFilshNum() const { return m_saveDryFilshNum; }
    virtual void setSaveDryFilshNum(int v) { m_saveDryFilshNum = v; }
    virtual int getSaveMintNum() const { return m_saveMintNum; }
    virtual void setSaveMintNum(int v) { m_saveMintNum = v; }
    virtual int getSaveMaxStageStar() const { return m_saveMaxStageStar; }
    virtual void setSaveMaxStageStar(int v) { m_saveMaxStageStar = v; }
    virtual int getSaveMaxStage() const { return m_saveMaxStage; }
    virtual void setSaveMaxStage(int v) { m_saveMaxStage = v; }
    virtual int getSaveMaxStageAtk() const { return m_saveMaxStageAtk; }
    virtual void setSaveMaxStageAtk(int v) { m_saveMaxStageAtk = v; }
    virtual std::string getSaveLastLoginDay() const { return m_saveLastLoginDay; }
    virtual void setSaveLastLoginDay(const std::string& v) { m_saveLastLoginDay = v; }
    virtual int getSaveSignNum() const { return m_saveSignNum; }
    virtual void setSaveSignNum(int v) { m_saveSignNum = v; }
    virtual std::string getSaveLastSignTime() const { return m_saveLastSignTime; }
    virtual void setSaveLastSignTime(const std::string& v) { m_saveLastSignTime = v; }
    virtual bool getSoundOn() const { return m_soundOn; }
    virtual void setSoundOn(bool v) { m_soundOn = v; }
    virtual bool getMusicOn() const { return m_musicOn; }
    virtual void setMusicOn(bool v) { m_musicOn = v; }
    virtual int getCurStarSid() const { return m_curStarSid; }
    virtual void setCurStarSid(int v) { m_curStarSid = v; }
    virtual int getCurCatSkinSid() const { return m_curCatSkinSid; }
    virtual void setCurCatSkinSid(int v) { m_curCatSkinSid = v; }
    virtual int getReGinerBeginTime() const { return m_reGinerBeginTime; }
    virtual void setReGinerBeginTime(int v) { m_reGinerBeginTime = v; }
    virtual int getReGinerEndTime() const { return m_reGinerEndTime; }
    virtual void setReGinerEndTime(int v) { m_reGinerEndTime = v; }
    virtual int getSaveGuideIndex() const { return m_saveGuideIndex; }
    virtual void setSaveGuideIndex(int v) { m_saveGuideIndex = v; }

    // ---- start-up
    // Reads the saved progress (first launch: writes the defaults), then
    // every table (loadFileData).
    void loadAllData();
    // The tables, in start-up order: records database, monsters, role-level
    // tables, the guide hook, tasks, skills (then their saved counts), roles,
    // pets, awarded tasks, tips, game-over tips, skill data.
    void loadFileData();

    // Tables owned by other screens but loaded in the start-up order above
    // (the tutorial guide after the role-level tables; the UI texts after
    // everything). The owner installs its loader before loadAllData runs.
    void setGuideLoader(std::function<void()> loader) { m_guideLoader = std::move(loader); }
    void setUiTextLoader(std::function<void()> loader) { m_uiTextLoader = std::move(loader); }

    // ---- tables
    void loadMonsterFile();
    void loadExp();
    void loadTaskFile();
    void loadSkillConfig();
    void loadSkillData();
    void loadRoleFile();
    void loadPetConfigFile();
    void loadTips();
    void loadGameOverTips();
    // The same readers over text in memory (tests, fuzz targets).
    void loadMonstersFromText(const std::string& xml);
    bool loadTollgateFromText(const std::string& xml);

    // onlyCheck: whether the file exists, nothing changes. Else false for no
    // file (loaded level unchanged), otherwise the level is replaced by the
    // file (false when it was empty or unreadable).
    bool loadTollgateFile(int starID, int tollgateIndex, bool onlyCheck);
    // Loads the level and answers its type; 0 without a file.
    int getTollgateType(int starID, int tollgateIndex);
    // Whether entering costs fish: replays of gift levels do; the first try
    // of the frontier gift level is free.
    bool isUseFishSInTollgate(int starID, int tollgateIndex);
    // The loaded waves in index order, each with canShot rolled.
    std::deque<TollgateInfo> getTollgateData();
    const TollgateConfig& getTollgateConfig() const { return m_tollgateConfig; }

    // The catalogue row, or a default record (type 0) for an unknown id.
    const MonsterInfo& getMonster(int id) const;
    const std::map<int, MonsterInfo>& getMonsterMap() const { return m_monsters; }
    std::set<std::string> getCurrentTollgateMonsterFiles() const;

    // Experience to reach `level`; -1 past the table's last level.
    int getNextLevelExp(int level);
    int getMaxblood(int level);
    int getExpTableSize() const { return static_cast<int>(m_expTable.size()); }

    // The row or a default record (every number 0, price currency fish).
    SkillInfo& getSkillByType(SkillInfo::SkillType type);
    std::vector<SkillInfo> getAllSkill() const;
    // Items 9, 10, 11 are the shield, bomb and freeze skills.
    SkillInfo& getSkillInfoByGameItem(GameItem item);
    // The skill's strength at a role level; 1.0 without a table.
    float getSkillData(SkillInfo::SkillType type, int level) const;

    const RoleFileInfo& getRoleInfo(int id) const;
    const PetInfo& getPetInfo(int sid) const;
    const std::map<int, RoleFileInfo>& getRoleMap() const { return m_roles; }
    const std::map<int, PetInfo>& getPetMap() const { return m_pets; }
    const std::map<int, GameTaskDesc>& getTaskCatalogue() const { return m_taskDescs; }

    // The task's text with its arguments filled in; empty for an unknown id.
    GameTaskDesc getTaskDesc(int id, std::vector<int> args);

    // ---- the tutorial's tables (rows whose sid or parentsid is at least
    // `from`; a repeated sid keeps its first row)
    void loadGuideData(int from);
    void loadDialogData();
    void loadGuideFromText(const std::string& xml, int from);
    void loadDialogFromText(const std::string& xml);
    // A copy of the row, or the default record.
    GameGuideInfo getGuideInfo(int sid) const;
    DialogChatInfo getDialogInfo(int sid) const;
    const std::map<int, GameGuideInfo>& getGuideMap() const { return m_guides; }
    // A step every launch starts from, whatever the save holds (0: none, the
    // saved step counts). Drivers that test other screens start past the
    // tutorial this way; without a preset the environment's VORNPAW_GUIDE
    // ("done" or a step number) is the preset. Survives resetForTesting.
    void setGuidePreset(int step) { m_guidePreset = step; m_guidePresetSet = true; }
    void clearGuidePreset() { m_guidePreset = 0; m_guidePresetSet = false; }
    int getGuidePreset() const;
    // "done" is the end of the tutorial, a number that step; -1 for anything else.
    static int parseGuidePreset(const std::string& text);

    TipsConfig getRandomTips() const;
    std::vector<GameOverTips> getGameOverTips(int taskid);
    const std::vector<TipsConfig>& getTipsList() const { return m_tips; }

    // ---- progress
    int getCurrentGold() const { return decodeAmount(getSaveGoldNum()); }
    int getCurrentFish() const { return decodeAmount(getSaveDryFilshNum()); }
    int getCurrentMint() const { return decodeAmount(getSaveMintNum()); }
    // false (nothing changes) when the amount would go below 0.
    bool changeAndSaveGoldNum(int delta);
    bool changeAndSaveFishNum(int delta);
    bool changeAndSaveMintNum(int delta);

    int getCurrentLevel() const { return decodeAmount(m_roleLevel); }
    int getCurrentExp() const { return decodeAmount(m_roleExp); }
    // Adds experience, levelling up as far as the table goes; true when the
    // level rose.
    bool addExp(int gain);
    int canLevelUp(int gain, int exp, int level);

    void addGameItem(GameItem item, int count);
    int getGameItem(GameItem item);

    bool addWeaponBySid(int sid);
    bool checkWeaponIsHave(int sid) const;
    WeaponData* getWeaponDataBySid(int sid) const;
    void getAllUnlockWeapon(std::vector<WeaponData*>& out) const;
    // Toggles: a worn weapon is taken off; a fourth drops the oldest.
    bool wearWeapon(int sid);
    bool checkWeaponIsWear(int sid) const;
    std::vector<int>& getWearWeaponVec() { return m_wearWeapons; }
    void saveWeaponData();
    void addAllWeapon();
    void loadWeaponMap(const std::string& text);
    void loadWearWeaponVec(const std::string& text);

    bool checkCatSkinIsHave(int sid) const;
    bool addCatSkinFragment(int sid);
    CatSkin* getCatSkinBySid(int sid) const;
    void saveCatSkinData();
    void addAllCatSkin();
    void loadCatSkinMap(const std::string& text);

    bool changeSkillNum(SkillInfo::SkillType type, int delta);
    void storeSkillNum();
    void checkSkillNum();

    int getLevelStar(const TollgatePosition& position) const;
    void setLevelStar(const TollgatePosition& position, int stars);
    std::map<TollgatePosition, int> getLevelStarMap() const;
    void setLevelStarMap(const std::map<TollgatePosition, int>& stars);

    void saveReGinerTime(int begin, int end);
    void loadReGinerTime();

    // Once true, it stays true.
    bool isGameOnLine();
    void setGameOnLine(bool online);

    // The ranking score: frontier, role level and the abilities of the
    // owned weapons and unlocked pets.
    int getCurrentEfficiency();
    // Not owned; null goes back to counting no pets.
    void setPetAbilityProvider(const PetAbilityProvider* provider) { m_petAbilities = provider ? provider : &m_noPets; }

    // ---- awarded tasks (records database)
    void loadTaskAwardMap();
    std::set<GameTaskInfo> getAwardTaskInfo(const TollgatePosition& position);
    bool addAwardTaskID(const TollgatePosition& position, const GameTaskInfo& task, bool save);
    void saveTaskAwardToFile();
    const std::map<TollgatePosition, std::set<GameTaskInfo>>& getAwardTaskMap() const { return m_awardTaskMap; }

    // ---- store helpers (a null store reads "" and drops writes)
    static void setStringForKey(GameData* store, const char* key, const char* value);
    static void setIntegerForKey(GameData* store, const char* key, int value);
    static std::string getStringForKey(GameData* store, const char* key);
    static int getIntegerForKey(GameData* store, const char* key);

    // Back to the state before loadAllData (tests: a fresh launch).
    void resetForTesting();

protected:
    friend class Singleton<GameConfig>;
    GameConfig() = default;

    void readMonsters(const std::string& xml, const std::string& what);
    void readTollgate(const std::string& xml, const std::string& what);
    void saveAmount(const char* key, int encoded);

    int m_saveGoldNum = 100;
    int m_saveDryFilshNum = 100;
    int m_saveMintNum = 110;
    int m_saveMaxStageStar = 100;
    int m_saveMaxStage = 100;
    int m_saveMaxStageAtk = 100;
    std::string m_saveLastLoginDay = "0";
    int m_saveSignNum = 100;
    std::string m_saveLastSignTime = "0";
    bool m_soundOn = true;
    bool m_musicOn = true;
    int m_curStarSid = 1;
    int m_curCatSkinSid = 1;
    int m_reGinerBeginTime = 0;
    int m_reGinerEndTime = 0;
    int m_saveGuideIndex = 102;

    int m_roleLevel = 100;
    int m_roleExp = 100;
    std::string m_levelStarText;
    std::map<TollgatePosition, int> m_levelStars;
    std::map<int, WeaponData*> m_weapons;
    std::vector<int> m_wearWeapons;
    std::map<int, CatSkin*> m_catSkins;

    std::map<int, MonsterInfo> m_monsters;
    TollgateConfig m_tollgateConfig;
    std::map<int, int> m_expTable;
    std::map<int, float> m_bloodTable;
    std::map<SkillInfo::SkillType, SkillInfo> m_skills;
    std::map<SkillInfo::SkillType, std::map<int, float>> m_skillData;
    std::map<int, RoleFileInfo> m_roles;
    std::map<int, PetInfo> m_pets;
    std::map<int, GameTaskDesc> m_taskDescs;
    std::vector<TipsConfig> m_tips;
    std::map<int, std::vector<GameOverTips>> m_gameOverTips;
    std::map<TollgatePosition, std::set<GameTaskInfo>> m_awardTaskMap;

    MonsterInfo m_defaultMonster;
    SkillInfo m_defaultSkill;
    RoleFileInfo m_defaultRole;
    PetInfo m_defaultPet;
    PetAbilityProvider m_noPets;
    const PetAbilityProvider* m_petAbilities = &m_noPets;
    std::function<void()> m_guideLoader;
    std::map<int, GameGuideInfo> m_guides;
    std::map<int, DialogChatInfo> m_dialogs;
    int m_guidePreset = 0;
    bool m_guidePresetSet = false;
    std::function<void()> m_uiTextLoader;
};
