// The battle layer. Its scene holds it as the child named "GameFight".
//
// It owns the battle's layers and its eight typed object lists, releases the
// level's monsters wave by wave, runs the per-frame order (spawn, role side,
// attack tests, removal, pool housekeeping, game-over check, second tick) and
// drives the battle state from start to win or loss.
//
// Battle objects reach it only as their BattleWorld (BattleWorld::current())
// and put themselves into its lists with the add... operations; they never
// take themselves out: a destroyed entity goes to the removal list
// (addToRemovalList, called by Entity::toDestory), which is processed after
// the attack tests, so no list shrinks while it is walked. Screens and the
// routing reach the battle as GameGlobal::getGamingScene().
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "battle/BattleWorld.h"
#include "battle/entity/Entity.h"
#include "battle/role/FightRole.h"
#include "data/GameItemNotification.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
namespace ui {
class ImageView;
class LoadingBar;
}  // namespace ui
}  // namespace engine

class GamingScene : public engine::Layer,
                    public BattleWorld,
                    public RoleDeadDelegate,
                    public WeaponChangeDelegate,
                    public GameItemDelegate {
public:
    using EntityList = BattleWorld::EntityList;

    // More enemies than this alive and the spawn step waits.
    static constexpr size_t kMaxEnemies = 12;
    // Seconds between the decision to win or lose and the game-over layer.
    static constexpr float kEndDelay = 2.3f;
    static constexpr int kProgressActionTag = 101;

    // A new scene holding a new battle layer named "GameFight".
    static engine::Scene* createScene();
    static GamingScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Starts the level loaded into GameConfig (star id, level index).
    virtual void startGame(int starID, int tollgateIndex);
    // The only way the state changes; see the class comment in the source
    // for the refusals.
    void changeState(GameState state) override;
    // Continues a lost battle with a new role (after the rewarded video).
    void gameGoOn();
    // The per-frame update, scheduled by startGame.
    void gameUpdate(float dt);

    int getStarID() const override { return m_currentStartLevel; }
    int getTollgateIndex() const override { return m_currentTollgateIndex; }

    // --- delegates ---
    void roleDead() override;
    void roleHitted(int hp, int maxHp) override;
    void weaponChanged(int bullets, int capacity) override;
    void itemChanged(const GameItem& item) override;
    void gameWillOverCB(GameOverDelegate::GameOverType type, int delta) override;
    void addToRemovalList(Entity* entity) override;

    // --- counters ---
    virtual int getCurrentTollgateIndex() const { return m_currentTollgateIndex; }
    virtual int getCurrentStartLevel() const { return m_currentStartLevel; }
    SkillInfo::SkillType getBuySkillType() const override { return m_buySkillType; }
    void setBuySkillType(SkillInfo::SkillType type) override { m_buySkillType = type; }
    GameState getGameState() const override { return m_gameState; }
    // Stores the state without entry actions (the continue after a loss).
    virtual void setGameState(GameState state);
    virtual int getMonsterCount() const { return m_monsterCount; }
    virtual void setMonsterCount(int count) { m_monsterCount = count; }
    virtual int getMonsterSotreCount() const { return m_monsterSotreCount; }
    virtual void setMonsterSotreCount(int count) { m_monsterSotreCount = count; }
    virtual int getMonsterShot() const { return m_monsterShot; }
    virtual void setMonsterShot(int count) { m_monsterShot = count; }
    virtual int getTotalGameObjNum() const { return m_totalGameObjNum; }
    virtual void setTotalGameObjNum(int count) { m_totalGameObjNum = count; }
    int getLoseReason() const { return m_loseReason; }
    double getSpawnTimer() const { return m_spawnTimer; }
    float getEndCountdown() const { return m_endCountdown; }
    size_t getWaveQueueSize() const { return m_waveQueue.size(); }
    const std::map<GameOverType, GameOverInfo>& getGameOverInfos() const { return m_gameOverInfos; }

    // --- lists (null entries are refused with a log line) ---
    void addRoleSide(Entity* entity) override;       // the role and shields (types 1, 7)
    void addPet(Entity* entity) override;            // the fighting pet (10)
    void addEnemy(Entity* entity) override;          // monsters, boss, collision entities, area effects (2, 3, 6, 8)
    void addBubble(Entity* entity) override;         // bubble monsters (9)
    void addPlayerBullet(Entity* entity) override;   // bullets of the role and the pet, area effects (4, 6)
    void addMonsterBullet(Entity* entity) override;  // bullets of monsters and the boss, area effects (4, 6)
    void addBonus(Entity* entity) override;          // dropped bonuses (5)
    const EntityList& getRemovalList() const { return m_removalList; }
    const EntityList& getRoleSideList() const { return m_roleSideList; }
    const EntityList& getPetList() const { return m_petList; }
    const EntityList& getEnemyList() const override { return m_enemyList; }
    const EntityList& getBubbleList() const override { return m_bubbleList; }
    const EntityList& getPlayerBulletList() const { return m_playerBulletList; }
    const EntityList& getMonsterBulletList() const override { return m_monsterBulletList; }
    const EntityList& getBonusList() const override { return m_bonusList; }

    // --- layers (null before init) ---
    engine::Node* getLogicLayer() const override { return m_logicLayer.get(); }      // "gamelogicLayer", z 10
    engine::Node* getMonsterLayer() const override { return m_monsterLayer.get(); }  // "monsterLayer", z 5
    engine::Node* getEffectLayer() const override { return m_effectLayer.get(); }    // "gameEffectLayer", z 11
    engine::Node* getAlertLayer() const override { return m_alertLayer.get(); }      // "gameAlertLayer", z 4
    void addOverlay(engine::Node* layer, int zOrder) override;
    engine::Node* getUIRoot() const { return m_uiRoot.get(); }
    // The player's role, null before the battle starts.
    FightRole* getRole() const override { return m_role.get(); }
    engine::Vec2 getRoleWorldPosition() const override;
    SkillChargeReceiver* getItemManager() const override;

    // The entities of the enemies list with that type, other than the centre,
    // strictly closer than radius to it, in list order.
    std::vector<Entity*> findEntityArea(Entity* centre, float radius, ObjType type) const override;
    // Every pet drops that entity as its target.
    void loseTarget(Entity* entity) override;
    // Shakes the battle layer for 0.5 s (10 points across, 8 up and down).
    void runScreenShake() override;

    // --- reports of the battle's objects ---
    void reportTask(int taskID, const int* args, int count) override;
    void reportMonsterKilled(int count) override;
    void countMonsterShot() override { ++m_monsterShot; }
    engine::Node* createFightGuide(std::function<void()> onEnd) override;
    // Monsters killed in this battle (the achievements count them).
    int getMonstersKilled() const { return m_monstersKilled; }
    // The progress bar to done / total over seconds (action tag 101).
    void updateProgressSlider(int total, int done, float seconds);
    // The 3-2-1 countdown pictures on the alert layer (n < 4 only).
    void showCountDownAlert(int seconds);
    void pauseGameLogic(GameState state = GameState::Paused) override;
    void resumeGameLogic() override;
    void removeChildForName(const char* name);
    void runDelayGuide(float delay, const std::string& name) override;
    // The end of a delayed guide: the battle plays on, "skill1" is followed
    // by "skill2" and that by the unnamed one.
    void guideEndFun();
    // The timed guide's moment: shown while the battle plays, put off while
    // it is paused, dropped once it is over.
    void showDelayGuide(const std::string& name);

    // The star count of a won battle (1 to 3).
    int calculateStar() const;
    // The rule behind calculateStar, from the raw numbers; levelTask is 10,
    // 12 or 0 (another level); limit and current belong to the condition of
    // that task (hasCondition false when the level registered none).
    static int calculateStar(int hp, int maxHp, int levelTask, bool hasCondition, int limit, int current,
                             int monsterShot, int monsterStoreCount);

    // Input, as the widgets call it.
    void pauseButtonClicked();
    void skillImageTouched(int index);
    void weaponImageTouched(int slot);
    void bulletPackageTouched();

    // Empties the run data: control layer, removal list and the seven object
    // lists (each object detached); with forget also the game-over conditions.
    void removeRunningData(bool forget);

    void addGameOverInfo(GameOverDelegate::GameOverInfo info) override;

    GamingScene();
    ~GamingScene() override;

private:
    // Hides the low-health frame while the pause layer covers the battle.
    void showHpWarning(bool shown);
    void attachToGlobal();
    void detachFromGlobal();
    void bindWidgets();
    void buildRole();
    // Makes the role of the player's level and skin, places it on the bottom
    // bar, arms the weapon ring and adds it to the logic layer and the lists.
    void addNewRole();
    void buildPet();
    bool levelHasTask(int taskID) const;
    void spawnStep(float dt);
    void roleSideStep();
    void collisionCheckLogic();
    // Each attacker against the defenders of first, then of second (when
    // given), in list order; see the source for the box rejection.
    void attackPass(const EntityList& attackers, const EntityList& first, const EntityList* second = nullptr);
    void removalStep();
    void gameOver();
    // The tutorial steps of the first levels start where their sequence does.
    void checkGuideAtStart();
    void addToList(EntityList& list, Entity* entity, const char* what);
    void reloadCurrentWeapon();

    std::map<GameOverType, GameOverInfo> m_gameOverInfos;
    std::string m_guideName;
    float m_secondTimer = 1.f;
    float m_endCountdown = 0.f;
    double m_spawnTimer = 0.0;
    int m_currentTollgateIndex = 1;
    int m_currentStartLevel = 0;
    SkillInfo::SkillType m_buySkillType = SkillInfo::SkillNone;
    engine::RefPtr<engine::Node> m_uiRoot;
    engine::RefPtr<FightRole> m_role;
    std::vector<engine::RefPtr<engine::ui::ImageView>> m_skillImages;
    engine::RefPtr<engine::ui::LoadingBar> m_hpBar;
    engine::RefPtr<engine::ui::LoadingBar> m_progressBar;
    engine::RefPtr<engine::Sprite> m_progressIcon;
    engine::RefPtr<engine::Node> m_bottomBar;
    std::deque<TollgateInfo> m_waveQueue;
    GameState m_gameState = GameState::Ready;
    int m_monsterCount = 0;
    int m_monsterSotreCount = 0;
    int m_monsterShot = 0;
    int m_totalGameObjNum = 0;
    int m_loseReason = 0;
    int m_monstersKilled = 0;

    engine::RefPtr<engine::Node> m_alertLayer;
    engine::RefPtr<engine::Node> m_monsterLayer;
    engine::RefPtr<engine::Node> m_logicLayer;
    engine::RefPtr<engine::Node> m_effectLayer;

    EntityList m_removalList;
    EntityList m_roleSideList;
    EntityList m_petList;
    EntityList m_enemyList;
    EntityList m_bubbleList;
    EntityList m_playerBulletList;
    EntityList m_monsterBulletList;
    EntityList m_bonusList;

    // Scratch of attackPass, kept to spare the allocations. A defender's box
    // is kept as (minX, minY, -maxX, -maxY), so that one comparison of four
    // lanes rejects a pair; one that cannot be hit has infinities there and
    // a false hittable flag.
    struct alignas(16) SignedBox {
        float v[4];
    };
    struct DefenseBoxes {
        std::vector<SignedBox> boxes;
        std::vector<unsigned char> hittable;
    };
    DefenseBoxes m_defenseBoxes[2];
    // The first box at or after from (below end) that may meet the reach
    // given as (maxX, maxY, -minX, -minY); end when none.
    static size_t nextMeeting(const SignedBox* boxes, size_t from, size_t end, const float reach[4]);
    // The attackers' reaches, kept from one pass to the next over the same
    // list while nothing hits (an entry counts only with the current epoch).
    struct Reach {
        Entity::WorldBox box;
        bool reaches = false;
        unsigned epoch = 0;
    };
    std::vector<Reach> m_reaches;
    const EntityList* m_reachList = nullptr;
    unsigned m_reachEpoch = 0;
};
