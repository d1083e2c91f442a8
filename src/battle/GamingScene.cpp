/*
 * Runs one battle from its first monster to the win or lose layer. init() builds the layers and
 * interface, startGame() loads the level's waves, tasks, role and pet and schedules gameUpdate(),
 * which then spawns, aims, tests hits and clears dead entities in that order each frame. Entities
 * sit in one list per kind; whatever ends its life is queued in m_removalList and leaves its list
 * in removalStep(). Callbacks from the role and the failing conditions end in changeState(), which
 * pauses, resumes or ends the battle. gameOver() stops the updates, and either startGame() or
 * gameGoOn() schedules them again.
 */
#include "battle/GamingScene.h"
#include "screens/achievements/AchievementManage.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/GameGlobal.h"
#include "app/LoadingBarProgressTo.h"
#include "app/ShakeAction.h"
#include "battle/backgrounds/GameFightBackground.h"
#include "battle/backgrounds/GameFightSceneFactory.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/SkillChargeReceiver.h"
#include "battle/effects/Toast.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/monsters/MonsterBase.h"
#include "battle/pets/GameCompanion.h"
#include "battle/role/CircleWeaponSelector.h"
#include "battle/role/RoleControlLayer.h"
#include "battle/skills/GameSkillExchangeLayer.h"
#include "battle/skills/ItemManager.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "data/PetManage.h"
#include "engine/actions/Actions.h"
#include "data/GameData.h"
#include "data/GameGuideInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "screens/guide/GameGuideLayer.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"

using namespace engine;
using engine::ui::LayoutLoader;

namespace {
constexpr const char* kLayout = "csb/GameFightLayer.csb";
constexpr const char* kIconTime = "game_progress_icon_time.png";
constexpr const char* kIconMonster = "game_progress_icon_monster.png";
// schedule() in startGame() and gameGoOn() and unschedule() in gameOver() have to share this key,
// or the frame update would run on behind the end layer.
constexpr const char* kUpdateKey = "gameUpdate";

// The icon picture: a frame of that name when a sheet holds one, else the
// battle's own picture folder.
void setIcon(Sprite* icon, const std::string& name) {
    // The icon is null when the layout lacks the widget; bindWidgets() merely logs that, and this
    // check lets the battle run on without it.
    if (!icon) return;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        icon->setSpriteFrame(name);
    else
        icon->setTexture("res/GamingLayer/" + name);
}

// Kinds the win waits for. startGame() adds them up into m_monsterCount and spawnStep() takes one
// back when such a monster cannot be made, so both have to ask this same test or the count would
// not reach zero at the right moment.
bool isCountedMonster(MonsterInfo::MonsterType type) {
    return type == MonsterInfo::TypeNormal || type == MonsterInfo::TypeWave || type == MonsterInfo::TypeBoss;
}

Vec2 centreOfWindow() {
    const Size size = Director::getInstance()->getWinSize();
    return Vec2(size.width / 2, size.height / 2);
}
}  // namespace

// ---------------------------------------------------------------------------
// construction

Scene* GamingScene::createScene() {
    // The scene comes back even when the battle layer could not be made, so a caller that needs
    // the battle has to check for the child "GameFight".
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (GamingScene* fight = GamingScene::create()) scene->addChild(fight, 1, "GameFight");
    return scene;
}

GamingScene* GamingScene::create() { return createAutoreleased<GamingScene>(); }

GamingScene::GamingScene() = default;

// Safe to repeat: it sets the same two pointers again. gameOver() detaches the battle, which is
// why startGame() and gameGoOn() call this once more.
void GamingScene::attachToGlobal() {
    GameGlobal::getInstance()->setGamingScene(this);
    GameGlobal::getInstance()->setBattleWorld(this);
}

// Each pointer is cleared only while it still names this battle. If a newer battle has registered
// itself before this one is destroyed, the newer one keeps its place.
void GamingScene::detachFromGlobal() {
    GameGlobal* global = GameGlobal::getInstance();
    if (global->getGamingScene() == this) global->setGamingScene(nullptr);
    if (global->getBattleWorld() == this) global->setBattleWorld(nullptr);
}

GamingScene::~GamingScene() {
    // nothing may reach a battle that is gone
    detachFromGlobal();
    // onExit() takes the same delegates away; this covers a battle destroyed without having left
    // the stage.
    GameItemNotification::getInstance()->removeItemDelegate(getName());
    if (m_role) {
        m_role->removeRoleDelegate(this);
        m_role->removeWeaponDelegate(this);
    }
}

bool GamingScene::init() {
    if (!Layer::init()) return false;
    // The item delegate is registered and removed under this name, and guide steps are looked up
    // by it, so it must not change during the battle.
    setName("GameFight");
    for (EntityList* list : {&m_removalList, &m_roleSideList, &m_petList, &m_enemyList, &m_bubbleList,
                             &m_playerBulletList, &m_monsterBulletList, &m_bonusList})
        list->clear();

    struct LayerSpec {
        RefPtr<Node>* member;
        const char* name;
        int z;
    };
    // Higher values draw in front. Together with the other children the order is: background 2,
    // alerts 4, monsters 5, role control 6, interface 7, skill buttons 8, role and pet 10, effects
    // 11, pause and end layers 20, guide 100. The alert layer therefore lies behind the monsters.
    const LayerSpec layers[] = {{&m_alertLayer, "gameAlertLayer", 4},
                                {&m_monsterLayer, "monsterLayer", 5},
                                {&m_logicLayer, "gamelogicLayer", 10},
                                {&m_effectLayer, "gameEffectLayer", 11}};
    for (const LayerSpec& spec : layers) {
        // Lets a repeated init() replace the layer instead of stacking a second one under the same
        // name.
        removeChildByName(spec.name);
        Layer* layer = Layer::create();
        *spec.member = layer;
        addChild(layer, spec.z, spec.name);
    }

    Node* root = LayoutLoader::createNode(kLayout);
    if (!root) {
        // the battle still runs without its interface
        log("GamingScene: no battle layout \"%s\"; the battle runs without its interface", kLayout);
        root = Node::create();
    }
    m_uiRoot = root;
    addChild(root, 7);
    bindWidgets();

    attachToGlobal();

    // the skill buttons' owner
    std::vector<ui::ImageView*> skillImages;
    // bindWidgets() must have run by now. It skips images the layout lacks, so a position in this
    // vector need not match the number in the image's name.
    for (const RefPtr<ui::ImageView>& image : m_skillImages) skillImages.push_back(image.get());
    removeChildByName(ItemManager::kName);
    if (ItemManager* items = ItemManager::create(skillImages)) {
        addChild(items, 8, ItemManager::kName);
        items->initFromParent();
    }

    // startGame() puts up the level's background as the child "gamebg", so the layout's own node
    // is taken out.
    if (Node* bg = LayoutLoader::seekNodeByName(root, "gamebgnode")) bg->removeFromParent();
    return true;
}

// Finds the widgets by name and hooks up their handlers. A missing one is logged and its pointer
// stays null, so every later use of these members has to check for null first.
void GamingScene::bindWidgets() {
    Node* root = m_uiRoot.get();
    // Hands the node back unchanged, so a lookup can be logged and tested in one expression, as
    // the loops below do.
    auto need = [](Node* node, const char* name) {
        if (!node) log("GamingScene: widget \"%s\" missing in %s", name, kLayout);
        return node;
    };
    Node* top = need(LayoutLoader::seekNodeByName(root, "Panel_1"), "Panel_1");
    // Without Panel_1 the bars are still looked for, in the whole layout.
    Node* topOrRoot = top ? top : root;
    m_hpBar = LayoutLoader::seekNodeByName<ui::LoadingBar>(topOrRoot, "LoadingBar_hp");
    need(m_hpBar.get(), "LoadingBar_hp");
    m_progressBar = LayoutLoader::seekNodeByName<ui::LoadingBar>(topOrRoot, "LoadingBar_game_progress");
    need(m_progressBar.get(), "LoadingBar_game_progress");
    m_progressIcon = LayoutLoader::seekNodeByName<Sprite>(topOrRoot, "game_progress_icon");
    need(m_progressIcon.get(), "game_progress_icon");
    m_bottomBar = LayoutLoader::seekNodeByName(root, "bottombar_13");
    need(m_bottomBar.get(), "bottombar_13");

    if (auto* pause = LayoutLoader::seekNodeByName<ui::Button>(root, "Button_pause"))
        pause->addClickEventListener([this](Ref*) { pauseButtonClicked(); });
    else
        need(nullptr, "Button_pause");

    // Wraps a handler so that it fires only when the touch ends on the widget; the begin, move and
    // cancel events do nothing. The function is copied into the listener because the listener
    // outlives this method.
    auto onEnded = [](std::function<void()> fn) {
        return [fn](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) fn();
        };
    };
    m_skillImages.clear();
    Node* skills = LayoutLoader::seekNodeByName(root, "Panel_skillGroup");
    need(skills, "Panel_skillGroup");
    // Counted from 1, as in the widget names. The number is captured by value and
    // skillImageTouched() casts it straight to a skill type, so touching Image_skill2 uses skill
    // type 2.
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "Image_skill" + std::to_string(i);
        auto* image = skills ? LayoutLoader::seekNodeByName<ui::ImageView>(skills, name) : nullptr;
        if (!need(image, name.c_str())) continue;
        image->setTouchEnabled(true);
        image->addTouchEventListener(onEnded([this, i] { skillImageTouched(i); }));
        m_skillImages.emplace_back(image);
    }
    Node* weapons = LayoutLoader::seekNodeByName(root, "Panel_weaponGroup");
    need(weapons, "Panel_weaponGroup");
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "Image_weapon" + std::to_string(i);
        auto* image = weapons ? LayoutLoader::seekNodeByName<ui::ImageView>(weapons, name) : nullptr;
        if (!need(image, name.c_str())) continue;
        image->setTouchEnabled(true);
        image->addTouchEventListener(onEnded([this, i] { weaponImageTouched(i); }));
    }
    if (auto* package = LayoutLoader::seekNodeByName<ui::Widget>(root, "Panel_bulletPackage")) {
        package->setTouchEnabled(true);
        package->addTouchEventListener(onEnded([this] { bulletPackageTouched(); }));
    } else {
        need(nullptr, "Panel_bulletPackage");
    }
}

void GamingScene::onEnter() {
    Layer::onEnter();
    // Paired with the removal in onExit(), so a battle that is off the stage gets no item notices
    // and one that comes back gets them again.
    GameItemNotification::getInstance()->addItemDelegate(getName(), this);
}

void GamingScene::onExit() {
    // a guide still shown must not call back into a battle that is leaving
    if (auto* guide = dynamic_cast<GameGuideLayer*>(getChildByName(GameGuideLayer::kName))) guide->setEndCallback(nullptr);
    // The entities leave their parents while the layers still stand. The argument true also drops
    // the failing conditions, since the battle itself ends here.
    removeRunningData(true);
    // The factor is global state; without the reset a slow-down still active here would carry on
    // after this battle.
    GameGlobal::getInstance()->setEnemySpeedFactor(1.0f);
    GameItemNotification::getInstance()->removeItemDelegate(getName());
    if (m_role) {
        m_role->removeRoleDelegate(this);
        m_role->removeWeaponDelegate(this);
    }
    for (const char* name : {"gameAlertLayer", "monsterLayer", "gamelogicLayer", "gameEffectLayer"})
        removeChildByName(name);
    // init() is the one place that makes these layers. From here on they are null, which the
    // methods that use them check for.
    m_alertLayer = m_monsterLayer = m_logicLayer = m_effectLayer = nullptr;
    GameTaskManager::getInstance()->clearGameTask();
    // battle objects must not reach a battle that left the screen
    detachFromGlobal();
    Layer::onExit();
}

// ---------------------------------------------------------------------------
// start

bool GamingScene::levelHasTask(int taskID) const {
    for (const GameTaskAwardInfo& task : GameConfig::getInstance()->getTollgateConfig().tasks)
        if (task.taskid == taskID) return true;
    return false;
}

void GamingScene::startGame(int starID, int tollgateIndex) {
    GameConfig* config = GameConfig::getInstance();
    // every bullet the pool may be asked for exists before the first shot,
    // whoever fires it
    registerBulletClasses();
    GameGlobal::getInstance()->setEnemySpeedFactor(1.0f);
    GameMusicTools::getInstance()->playBgMusic(GameSounds::kBattleMusic);
    // Has to come before the tasks are added below: the level's failing conditions are registered
    // between here and buildRole(), and emptying the map later would lose them.
    m_gameOverInfos.clear();
    m_loseReason = 0;
    // An index of 0 replays the level remembered from an earlier call, and starID is then ignored
    // too. Waves and tasks come from the configuration's current level in either case.
    if (tollgateIndex != 0) {
        m_currentStartLevel = starID;
        m_currentTollgateIndex = tollgateIndex;
    }

    // A copy that spawnStep() uses up entry by entry, so its starting size is kept apart as the
    // total for the progress bar. The spawn timer of 0 brings the first entry in the first frame,
    // while the tasks get their first one-second tick after a full second.
    m_waveQueue = config->getTollgateData();
    m_totalGameObjNum = static_cast<int>(m_waveQueue.size());
    m_spawnTimer = 0.0;
    m_secondTimer = 1.f;
    attachToGlobal();

    // tasks of an earlier battle that never ended properly must not count here
    GameTaskManager* tasks = GameTaskManager::getInstance();
    tasks->clearGameTask();
    for (const GameTaskAwardInfo& task : config->getTollgateConfig().tasks)
        tasks->AddGameTask(GameTaskInfo(task), task.awards);

    // The one bar has two meanings: with a time limit it starts full and runs down with the time
    // left, otherwise it starts empty and fills as the waves are sent out.
    const bool timeLimited = levelHasTask(TaskTimeLimit);
    setIcon(m_progressIcon.get(), timeLimited ? kIconTime : kIconMonster);
    if (m_progressBar) {
        // A fill still running from an earlier battle would go on changing the bar and overwrite
        // the percentage set next.
        m_progressBar->stopActionByTag(kProgressActionTag);
        m_progressBar->setPercent(timeLimited ? 100.f : 0.f);
    }

    removeChildByName("gamebg");
    removeChildByName("gameover_layer");
    // After a finished or paused battle the layers and their children are still paused.
    // changeState() further down cannot be relied on for this, as it does nothing when the state
    // is Playing already.
    resumeGameLogic();
    // the level's own animated background
    if (GameFightBackground* bg =
            GameFightSceneFactory::getInstance()->createGameFightBg(GFBGInfo{config->getTollgateConfig().mapID})) {
        addChild(bg, 2, "gamebg");
    } else if (Sprite* plain = Sprite::create("res/GamingLayer/gamebg.png")) {
        log("GamingScene: no background for map %d; a plain one stands in", config->getTollgateConfig().mapID);
        plain->setPosition(centreOfWindow());
        addChild(plain, 2, "gamebg");
    }

    // Both counters start equal but part ways: m_monsterCount falls with each death until the
    // battle is won, while m_monsterSotreCount keeps the full number as the divisor for the stars.
    int counted = 0;
    for (const auto& [index, wave] : config->getTollgateConfig().waves)
        if (isCountedMonster(config->getMonster(wave.monsterID).type)) ++counted;
    m_monsterCount = m_monsterSotreCount = counted;

    // The order matters. buildRole() empties the entity lists and layers, so a pet built earlier
    // would be swept away, and the pet's height on the screen is taken from the role. The role
    // control comes last because it is given the new role and buildRole() removes the old control.
    buildRole();
    buildPet();
    m_monsterShot = 0;
    removeChildByName("roleControl");
    addChild(RoleControlLayer::create(m_role.get()), 6, "roleControl");

    changeState(GameState::Playing);
    // An interval of 0 means once per frame.
    schedule([this](float dt) { gameUpdate(dt); }, 0.f, kUpdateKey);
    checkGuideAtStart();
}

void GamingScene::checkGuideAtStart() {
    // Guided steps exist for the first star level alone. The stored step decides which of the
    // guided battles, if any, this one is.
    if (m_currentStartLevel != 1) return;
    const int step = GameGuideLayer::currentGuideSid();
    struct Start {
        float delay;
        const char* name;
    };
    // level 1's steps wait for its first monster; the others come on a timer
    static const Start starts[] = {{-1.f, ""}, {1.f, ""}, {5.f, "skill1"}};
    static_assert(std::size(starts) == std::size(kGuideBattles));
    for (size_t i = 0; i < std::size(kGuideBattles); ++i) {
        const GuideBattle& r = kGuideBattles[i];
        // A row fits when the level is the same and the stored step lies within first to last,
        // both included. Row i here goes with starts[i], so the two tables have to be kept in the
        // same order.
        if (m_currentTollgateIndex != r.level || step < r.first || step > r.last) continue;
        // Goes back to the battle's first step, so a player who left halfway sees this battle's
        // guide from its beginning. It is flushed at once so the step does not wait for a later
        // save.
        GameGuideLayer::saveGuideSid(r.first);
        if (GameData* store = GameData::getInstance()) store->flush();
        if (starts[i].delay >= 0.f) runDelayGuide(starts[i].delay, starts[i].name);
        return;
    }
}

void GamingScene::buildRole() {
    if (m_role) {
        m_role->removeRoleDelegate(this);
        m_role->removeWeaponDelegate(this);
        m_role->removeFromParent();
        m_role = nullptr;
    }
    // Passing false keeps the failing conditions, which were registered before this call and still
    // belong to the battle being started.
    removeRunningData(false);
    // Clears what no entity list holds, such as effects and alerts; removeRunningData() has
    // already taken out the listed entities.
    for (Node* layer : {m_effectLayer.get(), m_logicLayer.get(), m_monsterLayer.get(), m_alertLayer.get()})
        if (layer) layer->removeAllChildren();

    addNewRole();
}

// Shared by buildRole() and gameGoOn(), which both detach and drop the old role first. When no
// role can be made m_role stays null, and the methods that use it have to check.
void GamingScene::addNewRole() {
    GameConfig* config = GameConfig::getInstance();
    RoleInfo info;
    info.level = config->getCurrentLevel();
    info.maxBlood = config->getMaxblood(info.level);
    info.roleFile = config->getRoleInfo(config->getCurCatSkinSid());
    info.aimMinAngle = -60.f;
    info.aimMaxAngle = 60.f;
    FightRole* role = FightRole::create(info);
    if (!role) {
        log("GamingScene: the role could not be made");
        return;
    }
    m_role = role;
    Vec2 pos(360, 0);
    // The bar's position is relative to its parent, so it is turned into world coordinates; the
    // role then stands its own height above it. A bar at world (360, 40) and a role 200 high give
    // (360, 240). Without the bar (360, 0) serves as the base.
    if (m_bottomBar && m_bottomBar->getParent())
        pos = m_bottomBar->getParent()->convertToWorldSpace(m_bottomBar->getPosition());
    pos.y += role->getRoleSize().height;
    role->setPosition(pos);
    // Delegates are added after start(), so nothing the role reports while starting reaches this
    // battle.
    role->start();
    role->addRoleDelegate(this);
    role->addWeaponDelegate(this);
    if (m_logicLayer) m_logicLayer->addChild(role, 10);
    addRoleSide(role);
    CircleWeaponSelector::attachToBattle(m_uiRoot.get(), role);
    // The bar is otherwise redrawn when the role reports a change, so the first report is made by
    // hand. With healthy hit points it also stops a low-health warning left by the role before.
    roleHitted(role->getiHP(), static_cast<int>(role->getMaxBlood()));
}

void GamingScene::buildPet() {
    Pet* follower = PetManage::getInstance()->getFollowPet();
    if (!follower || !m_logicLayer) return;
    PetInfo info = GameConfig::getInstance()->getPetInfo(follower->getSid());
    // how it fights comes from the pet table, how it looks and what it fires
    // from the pet configuration
    info.attType = follower->getAtkType() == Pet::AtkShot ? PetInfo::PetAttShot : PetInfo::AttNone;
    info.level = follower->getStar();
    // An attack of 0 or less in the pet's own data leaves the value from the configuration in
    // force.
    if (follower->getAtk() > 0) info.att = follower->getAtk();
    GameCompanion* pet = GameCompanion::create(info);
    if (!pet) {
        log("GamingScene: pet %d could not be made", follower->getSid());
        return;
    }
    // The pet stands 50 left of the middle, at half the role's height plus 150: a role 200 high
    // puts it at 250. Without a role it stands at 150.
    const float roleHeight = m_role ? m_role->getContentSize().height : 0.f;
    pet->setPosition(Vec2(Director::getInstance()->getWinSize().width / 2 - 50, roleHeight * 0.5f + 150));
    m_logicLayer->addChild(pet, 11);
    addPet(pet);
    pet->start();
}

// Takes up a battle that gameOver() has stopped, undoing its steps: it registers with the global
// object again, makes a new role, restarts music and updates, and removes the end layer. The wave
// queue and the monster count are left alone, so the level goes on where it stood.
void GamingScene::gameGoOn() {
    attachToGlobal();
    if (m_role) {
        // Taken out directly because removalStep() is not running now; otherwise the collision
        // passes would go on testing the old role.
        m_roleSideList.erase(std::remove(m_roleSideList.begin(), m_roleSideList.end(), m_role), m_roleSideList.end());
        m_role->removeRoleDelegate(this);
        m_role->removeWeaponDelegate(this);
        if (m_role->getParent()) {
            m_role->removeAllChildren();
            m_role->removeFromParent();
        }
        m_role = nullptr;
    }
    // The logic and monster layers are left as they are, since they hold the pet, the bullets and
    // the monsters that stay in play.
    for (Node* layer : {m_effectLayer.get(), m_alertLayer.get()})
        if (layer) layer->removeAllChildren();
    // a new role without emptying the lists: the monsters stay as they were
    addNewRole();
    removeChildByName("roleControl");
    addChild(RoleControlLayer::create(m_role.get()), 6, "roleControl");
    removeChildByName("gameover_layer");
    GameGlobal::getInstance()->setEnemySpeedFactor(1.0f);
    GameMusicTools::getInstance()->playBgMusic(GameSounds::kBattleMusic);
    // Recorded directly so that the change to Playing is a real change; changeState() returns
    // early for an equal state and would then not resume the paused layers.
    setGameState(GameState::Ready);
    changeState(GameState::Playing);
    schedule([this](float dt) { gameUpdate(dt); }, 0.f, kUpdateKey);
}

// ---------------------------------------------------------------------------
// lists

void GamingScene::addToList(EntityList& list, Entity* entity, const char* what) {
    // A null must not get in: the collision walks stop at the first empty slot, so every entity
    // behind it would go untested.
    if (!entity) {
        log("GamingScene: null entity not added to the %s list", what);
        return;
    }
    list.emplace_back(entity);
}

// Queues an entity instead of dropping it at once, because the list it belongs to may be in the
// middle of a walk. The queue's own reference keeps it alive until removalStep() takes it out.
void GamingScene::addToRemovalList(Entity* entity) { addToList(m_removalList, entity, "removal"); }
void GamingScene::addRoleSide(Entity* entity) { addToList(m_roleSideList, entity, "role-side"); }
void GamingScene::addPet(Entity* entity) { addToList(m_petList, entity, "pet"); }
void GamingScene::addEnemy(Entity* entity) { addToList(m_enemyList, entity, "enemy"); }
void GamingScene::addBubble(Entity* entity) { addToList(m_bubbleList, entity, "bubble"); }
void GamingScene::addPlayerBullet(Entity* entity) { addToList(m_playerBulletList, entity, "player-bullet"); }
void GamingScene::addMonsterBullet(Entity* entity) { addToList(m_monsterBulletList, entity, "monster-bullet"); }
void GamingScene::addBonus(Entity* entity) { addToList(m_bonusList, entity, "bonus"); }

// Searches the enemy list alone, so bubbles, bullets and the role are not found whatever type is
// asked for. The limit is exclusive: with a radius of 100, an enemy exactly 100 away is left out.
// The pointers are not owned, so a caller that keeps them has to hold its own references.
std::vector<Entity*> GamingScene::findEntityArea(Entity* centre, float radius, ObjType type) const {
    std::vector<Entity*> found;
    if (!centre) return found;
    const Vec2 c = centre->getWorldPosition();
    for (const RefPtr<Entity>& e : m_enemyList) {
        if (!e || e.get() == centre || e->getMyType() != type) continue;
        if (e->getWorldPosition().distance(c) < radius) found.push_back(e.get());
    }
    return found;
}

void GamingScene::addOverlay(Node* layer, int zOrder) {
    if (layer) addChild(layer, zOrder);
}

// Without a role the middle of the bottom edge stands in, so callers get a usable target in any
// case.
Vec2 GamingScene::getRoleWorldPosition() const {
    if (m_role) return m_role->getWorldPosition();
    return Vec2(Director::getInstance()->getWinSize().width / 2, 0.f);
}

SkillChargeReceiver* GamingScene::getItemManager() const {
    return dynamic_cast<SkillChargeReceiver*>(getChildByName("ItemManager"));
}

void GamingScene::reportTask(int taskID, const int* args, int count) {
    GameTaskManager::getInstance()->punish(static_cast<GameTaskID>(taskID), args, count);
}

// Counts kills for the record and the achievements. It does not decide the win; that is
// m_monsterCount, lowered in removalStep().
void GamingScene::reportMonsterKilled(int count) {
    m_monstersKilled += count;
    AchievementManage::getInstance()->addMonsterCount(count);
}

// On null the callback is not called, so the caller has to go on by itself. A guide that does come
// back is not yet in the scene; the caller adds it. The state is set directly because
// changeState() would put up the pause layer as well.
Node* GamingScene::createFightGuide(std::function<void()> onEnd) {
    // one guide at a time; a guided monster goes straight on without one
    if (getChildByName(GameGuideLayer::kName) || !GameGuideLayer::hasStepFor(getName())) return nullptr;
    GameGuideLayer* guide = GameGuideLayer::create(getName());
    if (!guide) return nullptr;
    if (onEnd) guide->setEndCallback([onEnd](const std::string&) { onEnd(); });
    // the caller pauses the logic; the guide's end plays it on
    setGameState(GameState::Paused);
    return guide;
}

// removalStep() calls this for a dead monster so that no pet keeps it as its target.
void GamingScene::loseTarget(Entity* entity) {
    for (const RefPtr<Entity>& p : m_petList)
        if (auto* pet = dynamic_cast<GameCompanion*>(p.get())) pet->removeTarget(entity);
}

void GamingScene::removeRunningData(bool forget) {
    removeChildByName("roleControl");
    // Dropped without the bookkeeping of removalStep(), so deaths still queued here do not lower
    // m_monsterCount.
    m_removalList.clear();
    for (EntityList* list : {&m_roleSideList, &m_enemyList, &m_playerBulletList, &m_monsterBulletList,
                             &m_bonusList, &m_bubbleList, &m_petList}) {
        // taken out first: removing a node may run code that reads the lists
        EntityList objects;
        objects.swap(*list);
        for (RefPtr<Entity>& e : objects)
            if (e) e->removeFromParent();
    }
    // The level's failing conditions are registered before the role is
    // built; rebuilding the role must not lose them, so they go only with
    // the battle itself.
    if (forget) m_gameOverInfos.clear();
}

// ---------------------------------------------------------------------------
// per frame

void GamingScene::gameUpdate(float dt) {
    // The battle plays on during the end delay; monsters still come and hits still count. When the
    // time is up gameOver() has run inside changeState(), so the return keeps the steps below off
    // a finished battle.
    if (m_gameState == GameState::WinDelay || m_gameState == GameState::LoseDelay) {
        m_endCountdown -= dt;
        if (m_endCountdown <= 0.f) {
            changeState(m_gameState == GameState::WinDelay ? GameState::Win : GameState::Lose);
            return;
        }
    }
    if (m_gameState == GameState::Playing || m_gameState == GameState::WinDelay ||
        m_gameState == GameState::LoseDelay) {
        // New monsters are aimed before the hits are tested, and the dead leave the lists after
        // that, so nobody is dropped while a collision walk is under way.
        spawnStep(dt);
        roleSideStep();
        collisionCheckLogic();
        removalStep();
        // The pools are checked after removalStep(), when the battle lists no longer hold the
        // entities it has just dealt with.
        MonsterPool::getInstance()->checkReleaseList();
        BulletPool::getInstance()->checkReleaseList();
        BonusPool::getInstance()->checkReleaseList();
        // Reached again in each frame of the delay, which is harmless: changeState() ignores an
        // equal state, so the countdown is not restarted, and it ignores a win once a loss has
        // begun.
        if (m_monsterCount <= 0) changeState(GameState::WinDelay);
    }
    if (m_gameState == GameState::Playing) {
        // Time for the tasks stops outside Playing, so neither a pause nor the end delay uses up a
        // time limit. The timer is set back to 1 rather than added to, so a single long frame
        // counts as one second.
        m_secondTimer -= dt;
        if (m_secondTimer <= 0.f) {
            GameTaskManager* tasks = GameTaskManager::getInstance();
            tasks->punish(TaskComlishTime, nullptr, 0);
            tasks->punish(TaskTimeLimit, nullptr, 0);
            // With a limit of 60 and 57 seconds used, 3 are left: the bar slides to 5 percent over
            // one second and the countdown shows a 3.
            auto it = m_gameOverInfos.find(OverTime);
            if (levelHasTask(TaskTimeLimit) && it != m_gameOverInfos.end()) {
                const int left = it->second.limit - it->second.current;
                updateProgressSlider(it->second.limit, left, 1.f);
                showCountDownAlert(left);
            }
            m_secondTimer = 1.f;
        }
        GameMusicTools::getInstance()->SoundEffectControl(dt);
    }
}

void GamingScene::spawnStep(float dt) {
    // Above the limit the timer stands still too, so the wait goes on from where it was once
    // enemies have died. The comparison lets one more enemy in at exactly kMaxEnemies. Bubbles are
    // kept in a list of their own and do not count here.
    if (m_enemyList.size() > kMaxEnemies) return;
    if (m_waveQueue.empty()) return;
    // The speed factor stretches the waits between monsters: at 0.5 a delay of 2 seconds lasts 4.
    m_spawnTimer -= double(dt) * double(GameGlobal::getInstance()->getEnemySpeedFactor());
    if (m_spawnTimer > 0.0) return;

    // Copied, since pop_front() destroys the entry in the queue. Its nextDelay is the wait before
    // the entry after it, and at most one entry is used per frame.
    const TollgateInfo entry = m_waveQueue.front();
    m_waveQueue.pop_front();
    m_spawnTimer = entry.nextDelay;

    MonsterInfo info = GameConfig::getInstance()->getMonster(entry.monsterID);
    info.canShot = entry.canShot;
    MonsterBase* monster = MonsterPool::getInstance()->acquireObject(info);
    if (!monster) {
        log("GamingScene: monster %d of wave entry %d could not be made; skipped", entry.monsterID, entry.index);
        // a monster that never comes cannot be killed: the win must not wait for it
        if (isCountedMonster(info.type)) --m_monsterCount;
    } else {
        monster->addBonus(entry.awards);
        monster->setName(info.name);
        // Earlier entries are drawn in front of later ones: entry 3 gets 97 and entry 10 gets 90.
        // Bubbles at 600 and eggs at 1100 lie in front of both.
        int z = 100 - entry.index;
        if (info.type == MonsterInfo::TypeBubble) z = 100 + 500;
        if (info.type == MonsterInfo::TypeEgg) z = 100 + 1000;
        Vec2 pos = entry.startPos;
        // This kind ignores the entry's start position: it begins 100 left of the screen's edge at
        // a random height from 660 to 1179.
        if (info.type == MonsterInfo::TypeWave) {
            pos.x = -100;
            pos.y = 660 + static_cast<float>(Director::getInstance()->getRandomEngine()() % 520u);
        }
        // a boss is announced, a meteorite warned of, in the middle of the screen
        if ((info.type == MonsterInfo::TypeBoss || info.type == MonsterInfo::TypeMeteorite) && m_monsterLayer) {
            const Size win = Director::getInstance()->getWinSize();
            EffectManager::getInstance()->playEffect(
                info.type == MonsterInfo::TypeBoss ? EffectType::BossComing : EffectType::Warning,
                Vec2(win.width / 2, win.height / 2), m_monsterLayer);
        }
        if (info.type == MonsterInfo::TypeBubble)
            addBubble(monster);
        else
            addEnemy(monster);
        // Position and parent are set before start(), so whatever it does already finds the
        // monster in its place.
        monster->setPosition(pos);
        if (m_monsterLayer) m_monsterLayer->addChild(monster, z);
        monster->start();
    }

    // With a time limit the bar shows the time and is driven from gameUpdate(). Otherwise it shows
    // the entries used: 20 in all with 15 still queued gives 25 percent.
    if (!levelHasTask(TaskTimeLimit))
        updateProgressSlider(m_totalGameObjNum, m_totalGameObjNum - static_cast<int>(m_waveQueue.size()), 0.15f);
}

void GamingScene::roleSideStep() {
    std::mt19937& random = Director::getInstance()->getRandomEngine();
    // pointing a monster moves nothing: each side's place is read once
    std::vector<Vec2> roles;
    for (const RefPtr<Entity>& r : m_roleSideList)
        if (r && r->getMyType() == ObjType::Role) roles.push_back(r->getWorldPosition());
    // Without a role on the list the monsters keep the direction they had.
    if (roles.empty()) return;
    for (const RefPtr<Entity>& e : m_enemyList) {
        auto* monster = dynamic_cast<MonsterBase*>(e.get());
        if (!monster) continue;
        const Vec2 at = monster->getWorldPosition();
        for (const Vec2& role : roles) {
            // Each monster aims at a point 0 to 69 to the right of and above the role's position,
            // so a group does not fire at one spot. The direction is set per role in turn, so with
            // several roles the last one in the list holds.
            const float dx = static_cast<float>(random() % 70u);
            const float dy = static_cast<float>(random() % 70u);
            Vec2 dir = role + Vec2(dx, dy) - at;
            monster->setShotDir(dir.getNormalized());
        }
    }
}

namespace {
// A against every B; both walks stop at an empty slot. Indices, not
// iterators: an attack may append to a list (a chained or blast bullet).
template <class Fn>
void eachOf(const GamingScene::EntityList& list, Fn fn) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Holds its own reference, so the entity survives the call even when fn takes it off the
        // list.
        RefPtr<Entity> e = list[i];
        if (!e) break;
        fn(e.get());
    }
}

// World positions of entities that share parents: the parent's transform to
// the world is taken once per run of the same parent, and applied as
// Node::convertToWorldSpace applies it.
class WorldPositions {
public:
    // Neighbours in a list often share a parent, and then just the first of them pays for the
    // transform. The cached matrix is not checked for age, so forget() has to be called as soon as
    // a parent may have moved.
    Vec2 of(const Entity* e) {
        const Node* parent = e->getParent();
        if (!parent) return e->getPosition();
        if (parent != m_parent) {
            m_parent = parent;
            m_toWorld = parent->getNodeToWorldTransform();
        }
        return m_toWorld.apply(e->getPosition());
    }
    // After anything may have moved.
    void forget() { m_parent = nullptr; }

private:
    const Node* m_parent = nullptr;
    AffineTransform m_toWorld;
};

}  // namespace

// Returns the first box from `from` on that overlaps the reach, or end. A box is stored as minX,
// minY, -maxX, -maxY and the reach as maxX, maxY, -minX, -minY, so "no value greater" is the whole
// test. Box x 10..20, y 0..10 is (10, 0, -20, -10); reach x 15..30, y 5..8 is (30, 8, -15, -5):
// all four fit, so they meet. Touching edges count as meeting.
size_t GamingScene::nextMeeting(const SignedBox* boxes, size_t from, size_t end, const float reach[4]) {
#if defined(__SSE2__)
    // The reach is a plain float array and is loaded unaligned, while the boxes use the aligned
    // load, so SignedBox has to stay 16-byte aligned. A zero mask means no value was greater, the
    // same condition as in the scalar branch.
    const __m128 r = _mm_loadu_ps(reach);
    for (; from < end; ++from)
        if (_mm_movemask_ps(_mm_cmpgt_ps(_mm_load_ps(boxes[from].v), r)) == 0) return from;
#else
    for (; from < end; ++from) {
        const float* b = boxes[from].v;
        if (!(b[0] > reach[0] || b[1] > reach[1] || b[2] > reach[2] || b[3] > reach[3])) return from;
    }
#endif
    return end;
}

// Most pairs of a frame are far apart. Each defender's world box is taken
// once per pass, each attacker's reach once per frame, and attack (the exact
// test) runs only for pairs whose boxes meet; a pair whose boxes do not meet
// would not have hit. A hit may change anything (positions, attack tests,
// the lists), so after one every box is taken afresh; entities added to a
// list during the pass get theirs when the walk reaches them.
void GamingScene::attackPass(const EntityList& attackers, const EntityList& first, const EntityList* second) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const EntityList* lists[2] = {&first, second};
    const int listCount = second ? 2 : 1;
    WorldPositions world;
    // Records entry j, either over an old record or as a new one at the end; j may be at most one
    // past the last. A defender that cannot be hit gets infinities, which are greater than any
    // finite reach, so the scan passes over it.
    auto boxOf = [&](DefenseBoxes& out, size_t j, Entity* d) {
        Entity::WorldBox box;
        const bool hittable = d->getDefenseBounds(world.of(d), box);
        SignedBox sb = {{inf, inf, inf, inf}};
        if (hittable) sb = {{box.minX, box.minY, -box.maxX, -box.maxY}};
        if (j == out.boxes.size()) {
            out.boxes.push_back(sb);
            out.hittable.push_back(hittable);
        } else {
            out.boxes[j] = sb;
            out.hittable[j] = hittable;
        }
    };
    // the boxes of a list up to its first empty slot
    auto takeBoxes = [&](int k) {
        DefenseBoxes& out = m_defenseBoxes[k];
        const EntityList& list = *lists[k];
        out.boxes.clear();
        out.hittable.clear();
        for (size_t j = 0; j < list.size() && list[j]; ++j) boxOf(out, j, list[j].get());
    };
    for (int k = 0; k < listCount; ++k) takeBoxes(k);
    // Passes in a row with the same attackers share their reaches. Raising the epoch makes all
    // stored reaches stale at once, without clearing the array.
    if (m_reachList != &attackers) {
        m_reachList = &attackers;
        ++m_reachEpoch;
    }
    // The reference holds until the array next grows, which is why the caller fetches it anew for
    // each attacker and after each hit.
    auto reachOf = [&](size_t i, Entity* a) -> const Reach& {
        if (i >= m_reaches.size()) m_reaches.resize(i + 1);
        Reach& r = m_reaches[i];
        if (r.epoch != m_reachEpoch) {
            r.reaches = a->getAttackBounds(world.of(a), r.box);
            r.epoch = m_reachEpoch;
        }
        return r;
    };

    // The size is read in each round, so a bullet that a hit adds to the attackers still gets its
    // turn in this pass. The RefPtr below keeps the attacker alive through its own attack.
    for (size_t i = 0; i < attackers.size(); ++i) {
        RefPtr<Entity> attacker = attackers[i];
        if (!attacker) break;
        const Reach* reach = &reachOf(i, attacker.get());
        for (int k = 0; k < listCount && reach->reaches; ++k) {
            const EntityList& defenders = *lists[k];
            DefenseBoxes& boxes = m_defenseBoxes[k];
            // Signs and order have to match SignedBox: nextMeeting() compares value by value.
            float r[4] = {reach->box.maxX, reach->box.maxY, -reach->box.minX, -reach->box.minY};
            for (size_t j = 0; j < defenders.size() && reach->reaches; ++j) {
                // the boxes taken so far are scanned at once; later entries one by one
                if (j < boxes.boxes.size()) {
                    j = nextMeeting(boxes.boxes.data(), j, boxes.boxes.size(), r);
                    // Nothing left in the scanned part. Stepping back one lets the loop's ++j land
                    // on the first entry without a box, if the list has grown. There is at least
                    // one box on this path, so j is not 0 less one.
                    if (j == boxes.boxes.size()) {
                        --j;
                        continue;
                    }
                }
                Entity* d = defenders[j].get();
                if (!d) break;
                // Here j is exactly the number of boxes, so boxOf() appends, and the one new box
                // is tested by itself.
                if (j >= boxes.boxes.size()) {
                    boxOf(boxes, j, d);
                    if (nextMeeting(boxes.boxes.data(), j, j + 1, r) != j) continue;
                }
                // An infinite reach would not be smaller than the infinite box of a defender that
                // cannot be hit, so the flag has the last word.
                if (!boxes.hittable[j]) continue;
                RefPtr<Entity> defender(d);
                // A false result means the boxes and reaches in hand are still used, so attack()
                // must return true whenever it has moved or changed something.
                if (!attacker->attack(d)) continue;
                // From here all cached data is renewed: transforms, boxes of both lists and,
                // through the epoch, the reaches. The same attacker goes on to the next defender
                // unless the hit has left it without a reach, which ends both inner loops.
                world.forget();
                for (int m = 0; m < listCount; ++m) takeBoxes(m);
                ++m_reachEpoch;
                reach = &reachOf(i, attacker.get());
                r[0] = reach->box.maxX;
                r[1] = reach->box.maxY;
                r[2] = -reach->box.minX;
                r[3] = -reach->box.minY;
            }
        }
    }
}

void GamingScene::collisionCheckLogic() {
    // everything may have moved since the last frame
    m_reachList = nullptr;
    attackPass(m_monsterBulletList, m_roleSideList);
    attackPass(m_enemyList, m_bubbleList, &m_roleSideList);
    // The three passes of the player's bullets stand together so that m_reachList stays the same
    // between them: as long as nothing is hit, each bullet's reach is worked out once instead of
    // three times.
    attackPass(m_playerBulletList, m_enemyList);
    attackPass(m_playerBulletList, m_monsterBulletList);
    attackPass(m_playerBulletList, m_bubbleList);
    attackPass(m_bonusList, m_roleSideList);

    eachOf(m_petList, [&](Entity* p) {
        auto* pet = dynamic_cast<GameCompanion*>(p);
        if (!pet) {
            log("bad cast.........7");
            return;
        }
        const Vec2 petPos = pet->getWorldPosition();
        Entity* best = nullptr;
        // Picks the monster lowest on the screen among those in patrol range: of two at heights
        // 500 and 300 the one at 300 is taken. The start value means one at 660 or higher is not
        // picked. When none fits, setTarget() is not called and the pet keeps the target it had.
        float bestY = 660.f;
        eachOf(m_enemyList, [&](Entity* e) {
            if (e->getMyType() != ObjType::Monster) return;
            // the pet helps the cat: a hostage is to be rescued, never shot
            auto* monster = dynamic_cast<MonsterBase*>(e);
            if (monster && monster->getMonsterType() == MonsterInfo::TypeHostage) return;
            const Vec2 pos = e->getWorldPosition();
            if (pos.y > 660.f || pos.distance(petPos) >= pet->getPatrolRadius()) return;
            if (pos.y < bestY) {
                bestY = pos.y;
                best = e;
            }
        });
        if (best) pet->setTarget(best);
        eachOf(m_enemyList, [&](Entity* e) {
            if (e->getMyType() == ObjType::Monster) pet->attack(e);
        });
    });
}

void GamingScene::removalStep() {
    // taken first: leaving a list may end more lives, which queue for the next frame
    EntityList removed;
    removed.swap(m_removalList);
    // Takes out every occurrence and does nothing when there is none, so an entity can be dropped
    // from each list it might be in without asking which one holds it.
    auto drop = [](EntityList& list, Entity* e) { list.erase(std::remove(list.begin(), list.end(), e), list.end()); };
    for (RefPtr<Entity>& ref : removed) {
        Entity* e = ref.get();
        if (!e) continue;
        switch (e->getMyType()) {
        case ObjType::Role: drop(m_roleSideList, e); break;
        case ObjType::Shield:
            // the cat's shield is on the role side, the boss's among the enemies
            drop(m_roleSideList, e);
            drop(m_enemyList, e);
            break;
        case ObjType::Bullet:
            drop(m_playerBulletList, e);
            drop(m_monsterBulletList, e);
            break;
        case ObjType::Bonus: drop(m_bonusList, e); break;
        // An area effect may have been added on either side, so all three lists are tried.
        case ObjType::AOE:
            drop(m_enemyList, e);
            drop(m_playerBulletList, e);
            drop(m_monsterBulletList, e);
            break;
        case ObjType::Collision: drop(m_enemyList, e); break;
        case ObjType::Bubble: drop(m_bubbleList, e); break;
        case ObjType::Pet: drop(m_petList, e); break;
        case ObjType::Monster:
        case ObjType::Boss: {
            auto* monster = dynamic_cast<MonsterBase*>(e);
            const MonsterInfo::MonsterType kind = monster ? monster->getMonsterType() : MonsterInfo::TypeNone;
            // Meteorites, eggs and hostages are not in the count made at the start, so their end
            // must not bring the win closer. The count falls once per queued entry, so a monster
            // has to be queued once for its death.
            if (kind != MonsterInfo::TypeMeteorite && kind != MonsterInfo::TypeEgg && kind != MonsterInfo::TypeHostage) {
                --m_monsterCount;
                loseTarget(e);
            }
            drop(m_enemyList, e);
            break;
        }
        default: break;
        }
    }
}

// ---------------------------------------------------------------------------
// state

void GamingScene::setGameState(GameState state) {
    // Records the state here and globally, with no side effects. Guides use this to stop the
    // battle without the pause layer that changeState(Paused) brings up.
    m_gameState = state;
    GameGlobal::getInstance()->setGameState(state);
}

void GamingScene::changeState(GameState state) {
    // An equal state does nothing, so asking for the same ending in each frame does not restart
    // its countdown.
    if (state == m_gameState) return;
    // If the cat's death and the last monster's fall into one frame, the ending asked for first
    // stays. Playing is not blocked, which is what lets startGame() and gameGoOn() leave an
    // ending.
    const bool losing = m_gameState == GameState::LoseDelay || m_gameState == GameState::Lose;
    const bool winning = m_gameState == GameState::WinDelay || m_gameState == GameState::Win;
    // the first of the two endings holds
    if (losing && (state == GameState::WinDelay || state == GameState::Win)) return;
    if (winning && (state == GameState::LoseDelay || state == GameState::Lose)) return;
    setGameState(state);

    switch (state) {
    case GameState::Playing: resumeGameLogic(); break;
    case GameState::Paused: {
        pauseGameLogic(state);
        showHpWarning(false);  // the pause layer is not framed in red
        TollgateSettlement settlement;
        settlement.type = TollgateSettlement::SettlementPause;
        settlement.tollgateIndex = m_currentTollgateIndex;
        settlement.starID = m_currentStartLevel;
        // The layer is a child of the scene and added after the pause has gone through the battle
        // layers, so it is not paused with them.
        if (Layer* layer = GameOverFactory::getInstance()->createOverLayer(settlement)) addChild(layer, 20);
        break;
    }
    case GameState::SkillOffer:
        // m_buySkillType has to be set before this state is asked for. The state is already
        // SkillOffer here, so the nested change to Playing is not taken for an equal one and the
        // battle resumes.
        if (m_buySkillType == SkillInfo::SkillNone) {
            changeState(GameState::Playing);
        } else if (GameSkillExchangeLayer* offer = GameSkillExchangeLayer::create(m_buySkillType)) {
            pauseGameLogic(state);
            addChild(offer, 20);
        } else {
            log("GamingScene: no skill-exchange layer for skill %d; the battle goes on", static_cast<int>(m_buySkillType));
            changeState(GameState::Playing);
        }
        break;
    case GameState::WinDelay:
    case GameState::LoseDelay:
        // The player loses control and the cat stops shooting, but the rest of the battle moves on
        // until gameUpdate() has counted kEndDelay down.
        removeChildByName("roleControl");
        if (m_role) m_role->setShotAble(false);
        m_endCountdown = kEndDelay;
        break;
    case GameState::Win:
    case GameState::Lose: gameOver(); break;
    default: break;
    }
}

void GamingScene::pauseGameLogic(GameState) {
    for (Node* layer : {m_logicLayer.get(), m_monsterLayer.get(), m_effectLayer.get(), m_alertLayer.get(),
                        getChildByName("ItemManager")}) {
        if (!layer) continue;
        // Goes one level deep: the layer and its direct children. The children are copied first
        // because a child's pause may change the layer's own list.
        layer->pause();
        for (Node* child : std::vector<Node*>(layer->getChildren())) child->pause();
    }
    // Stops this node's schedule and actions too, so gameUpdate() and waiting guide timers stand
    // still during a pause.
    pause();
}

void GamingScene::resumeGameLogic() {
    for (Node* layer : {m_logicLayer.get(), m_monsterLayer.get(), m_effectLayer.get(), m_alertLayer.get(),
                        getChildByName("ItemManager")}) {
        if (!layer) continue;
        layer->resume();
        for (Node* child : std::vector<Node*>(layer->getChildren())) child->resume();
    }
    // Brings back the red frame that the Paused state hides; when no warning is on, there is
    // nothing to show.
    showHpWarning(true);
    resume();
}

void GamingScene::showHpWarning(bool shown) {
    if (!m_effectLayer) return;
    if (Node* warning = m_effectLayer->getChildByName(EffectManager::kHeroHpScreenName)) warning->setVisible(shown);
}

void GamingScene::gameOver() {
    Toast::clearCombo();
    // the red low-health frame would show through the win or lose layer
    EffectManager::getInstance()->stopEffect(EffectType::HeroHpWarning, m_hpBar.get());
    // The battle layers stay frozen, but this node runs again at once so that its own actions can
    // go on. The frame update is therefore ended by its key and not by the pause.
    pauseGameLogic();
    resume();
    unschedule(kUpdateKey);
    detachFromGlobal();

    if (m_role) {
        m_role->removeRoleDelegate(this);
        m_role->removeWeaponDelegate(this);
    }
    GameMusicTools::getInstance()->stopBGMusic();
    GameMusicTools::getInstance()->stopAllEffect();

    GameTaskManager* tasks = GameTaskManager::getInstance();
    // Must be reported before the awards are read below, as a blood task is judged by it. The
    // percentage is cut, not rounded: 199 of 200 hit points report 99.
    if (m_role && m_role->getMaxBlood() > 0) {
        int percent = static_cast<int>(double(m_role->getiHP()) * 100.0 / double(m_role->getMaxBlood()));
        tasks->punish(TaskBlood, &percent, 1);
    }

    TollgateSettlement settlement;
    settlement.tollgateIndex = m_currentTollgateIndex;
    settlement.starID = m_currentStartLevel;
    if (m_gameState == GameState::Win) {
        settlement.type = TollgateSettlement::SettlementWin;
        // Entries with task id 0 are awarded for any win, the others when their task has an award
        // to give.
        for (const GameTaskAwardInfo& award : GameConfig::getInstance()->getTollgateConfig().tasks)
            if (award.taskid == 0 || tasks->getAwardInfo(GameTaskInfo(award))) settlement.awards.push_back(award);
        if (m_role) settlement.collected = m_role->getCollectedItems();
        settlement.star = calculateStar();
        GameMusicTools::getInstance()->playSoundEffect(GameSounds::kLevelWon, 0, false, 0.1f);
    } else {
        settlement.type = TollgateSettlement::SettlementLose;
        settlement.failReason = m_loseReason;
        GameMusicTools::getInstance()->playSoundEffect(GameSounds::kLevelLost, 0, false, 0.1f);
    }
    if (Layer* layer = GameOverFactory::getInstance()->createOverLayer(settlement)) {
        removeChildByName("gameover_layer");
        // startGame() and gameGoOn() remove the layer by this name.
        layer->setName("gameover_layer");
        addChild(layer, 20);
    }
}

int GamingScene::calculateStar() const {
    const int hp = m_role ? m_role->getiHP() : 0;
    const int maxHp = m_role ? static_cast<int>(m_role->getMaxBlood()) : 0;
    int levelTask = 0;
    GameOverType type = OverNone;
    // Picks the one task the stars are judged by. The time limit goes before the hostage when a
    // level has both; with neither, the share of monsters shot decides.
    if (levelHasTask(TaskTimeLimit)) {
        levelTask = TaskTimeLimit;
        type = OverTime;
    } else if (levelHasTask(TaskHostage)) {
        levelTask = TaskHostage;
        type = OverHostage;
    }
    auto it = type == OverNone ? m_gameOverInfos.end() : m_gameOverInfos.find(type);
    const bool has = it != m_gameOverInfos.end();
    return calculateStar(hp, maxHp, levelTask, has, has ? it->second.limit : 0, has ? it->second.current : 0,
                         m_monsterShot, m_monsterSotreCount);
}

int GamingScene::calculateStar(int hp, int maxHp, int levelTask, bool hasCondition, int limit, int current,
                               int monsterShot, int monsterStoreCount) {
    // every ratio is kept in single precision and compared with double
    // constants: 9/10 and 95/100 land just below 0.9 and 0.95
    const float h = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.f;
    // Three stars for both goals, two for either one, one for none.
    auto stars = [](bool a, bool b) { return a && b ? 3 : (a || b ? 2 : 1); };
    if (levelTask == TaskTimeLimit || levelTask == TaskHostage) {
        if (!hasCondition) return 3;
        // a condition without a limit has nothing to use up
        const float t = limit != 0 ? static_cast<float>(double(limit - current) / double(limit)) : 1.f;
        // With a limit of 60, 50 seconds used leave 0.167 and reach the goal, while 52 used leave
        // 0.133 and miss it.
        if (levelTask == TaskTimeLimit) return stars(h >= 0.9, t >= 0.15);
        // The hostage goal asks for an untouched condition: any use of the limit brings t below 1.
        // Here 80 of 100 hit points are enough, because 0.8 in single precision lands just above
        // the constant.
        return stars(h >= 0.8, t >= 1.0f);
    }
    // a level without counted monsters has none left unshot
    const float k =
        monsterStoreCount != 0 ? static_cast<float>(double(monsterShot) / double(monsterStoreCount)) : 1.f;
    // Because of the rounding described above, 18 of 20 monsters miss the goal and 19 reach it;
    // likewise 95 of 100 hit points miss and 96 reach it.
    return stars(k >= 0.9, h >= 0.95);
}

// ---------------------------------------------------------------------------
// delegates

void GamingScene::roleDead() {
    // Reason 0 stands for the cat's death; gameWillOverCB() sets 10 for the time and 12 for other
    // conditions.
    m_loseReason = 0;
    changeState(GameState::LoseDelay);
}

void GamingScene::roleHitted(int hp, int maxHp) {
    // The warning hangs on the bar as well, so without the bar neither is shown.
    if (!m_hpBar) return;
    m_hpBar->setPercent(maxHp > 0 ? static_cast<float>(double(hp) * 100.0 / double(maxHp)) : 0.f);
    // at a fifth of the hit points or less the screen warns until healed
    const bool low = maxHp > 0 && double(hp) / double(maxHp) <= 0.2;
    if (low)
        EffectManager::getInstance()->playEffect(EffectType::HeroHpWarning, m_hpBar->getPosition(), m_hpBar.get());
    else
        EffectManager::getInstance()->stopEffect(EffectType::HeroHpWarning, m_hpBar.get());
}

void GamingScene::weaponChanged(int bullets, int) {
    // every shot: the cat's own ring, not a search of the whole battle
    if (!m_role) return;
    if (auto* ring = dynamic_cast<CircleWeaponSelector*>(m_role->getWeaponSelector()))
        ring->updateBullet(m_role->getCurrentWeaponSid(), bullets);
}

void GamingScene::itemChanged(const GameItem&) {
    if (auto* items = dynamic_cast<ItemManager*>(getChildByName(ItemManager::kName))) items->freshUI();
}

// One condition per type: a later one replaces the earlier, including what had been used of it.
void GamingScene::addGameOverInfo(GameOverDelegate::GameOverInfo info) { m_gameOverInfos[info.type] = info; }

void GamingScene::gameWillOverCB(GameOverDelegate::GameOverType type, int delta) {
    auto it = m_gameOverInfos.find(type);
    // A limit of 0 or less switches the condition off. With a limit of 3 and 2 used, a delta of 1
    // reaches the limit and loses the battle.
    if (it == m_gameOverInfos.end() || it->second.limit <= 0) return;
    it->second.current += delta;
    if (it->second.current >= it->second.limit) {
        m_loseReason = type == OverTime ? 10 : 12;
        changeState(GameState::LoseDelay);
    }
}

// ---------------------------------------------------------------------------
// display

void GamingScene::updateProgressSlider(int total, int done, float seconds) {
    if (!m_progressBar) return;
    // A total of 0 shows an empty bar, and the clamp keeps the target within 0 to 100 when done
    // runs past the total or below zero.
    float target = total > 0 ? static_cast<float>(double(done) * 100.0 / double(total)) : 0.f;
    target = std::max(0.f, std::min(100.f, target));
    // The tag lets a new fill replace the one still running; two at once would pull the bar to
    // different targets.
    m_progressBar->stopActionByTag(kProgressActionTag);
    Action* fill = EaseSineIn::create(LoadingBarProgressTo::create(seconds, target));
    fill->setTag(kProgressActionTag);
    m_progressBar->runAction(fill);
}

void GamingScene::showCountDownAlert(int seconds) {
    // Nothing appears until 3 seconds are left. Below 1 the circle and the words, which stay up
    // between the numbers, are taken away.
    if (seconds >= 4 || !m_alertLayer) return;
    if (seconds < 1) {
        m_alertLayer->removeChildByName("game_restalert_circle");
        m_alertLayer->removeChildByName("game_restalert_final");
    }
    char path[96];
    std::snprintf(path, sizeof path, "game/animation/gamefight/game_restalert_%d.png", seconds);
    // A number without a picture ends here, before the circle and the words could be put up again.
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    const Vec2 centre = centreOfWindow();
    if (!m_alertLayer->getChildByName("game_restalert_circle"))
        if (Sprite* circle = Sprite::create("game/animation/gamefight/game_restalert_circle.png")) {
            circle->setPosition(centre);
            m_alertLayer->addChild(circle, 200, "game_restalert_circle");
        }
    if (!m_alertLayer->getChildByName("game_restalert_final"))
        // its words are in the picture: the language's own copy when there is one
        if (Sprite* final = Sprite::create(
                EffectManager::localisedPicture("game/animation/gamefight", "game_restalert_final.png"))) {
            final->setPosition(centre + Vec2(0, 180));
            m_alertLayer->addChild(final, 201, "game_restalert_final");
        }
    if (Sprite* number = Sprite::create(path)) {
        number->setPosition(centre);
        number->setScale(0.f);
        // The number grows for 0.3 seconds, stands for 0.5 and removes itself, so it is gone
        // before the next second's number comes.
        number->runAction(Sequence::create(EaseSineIn::create(ScaleTo::create(0.3f, 1.f)), DelayTime::create(0.5f),
                                           RemoveSelf::create()));
        m_alertLayer->addChild(number, 202);
    }
}

void GamingScene::runScreenShake() { ShakeAction::runOn(this, 0.5f, 10.f, 8.f); }

void GamingScene::removeChildForName(const char* name) {
    if (name) removeChildByName(name);
}

// Waits in two parts that add up to the delay: 5 seconds become 0.1 and 4.9. If a guide is showing
// after the first part the request is dropped. Both waits run as actions of this node, so they
// stand still while the battle is paused.
void GamingScene::runDelayGuide(float delay, const std::string& name) {
    // a guide already shown wins, now and when the time comes
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this, delay, name] {
        if (getChildByName(GameGuideLayer::kName)) return;
        runAction(Sequence::create(DelayTime::create(std::max(0.f, delay - 0.1f)),
                                   CallFunc::create([this, name] { showDelayGuide(name); })));
    })));
}

void GamingScene::showDelayGuide(const std::string& name) {
    if (getChildByName(GameGuideLayer::kName)) return;
    switch (m_gameState) {
    case GameState::Playing: break;
    case GameState::Ready:
    case GameState::Paused:
    case GameState::SkillOffer:
        // the player's pause or a skill offer is on: the guide comes when the
        // battle plays again, so its steps are not lost for this battle
        runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, name] { showDelayGuide(name); })));
        return;
    default: return;  // the battle is over
    }
    // a step with nothing to show here does not stop the battle
    if (!GameGuideLayer::hasStepFor(getName())) return;
    // The guide is made before anything is paused, so a failure leaves the battle running. It is
    // added after the pause and so keeps moving itself.
    GameGuideLayer* guide = GameGuideLayer::create(getName());
    if (!guide) return;
    pauseGameLogic(GameState::Paused);
    setGameState(GameState::Paused);
    m_guideName = name;
    guide->setEndCallback([this](const std::string&) { guideEndFun(); });
    addChild(guide, 100);
}

// Plays the battle on and lines up the next guide by the name of the one that ended: "skill1" is
// followed by "skill2" after 6 seconds, and that by an unnamed one after 3, which ends the chain.
void GamingScene::guideEndFun() {
    changeState(GameState::Playing);
    if (m_guideName == "skill1")
        runDelayGuide(6.f, "skill2");
    else if (m_guideName == "skill2")
        runDelayGuide(3.f, "");
    m_guideName.clear();
}

// ---------------------------------------------------------------------------
// input

void GamingScene::pauseButtonClicked() {
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    // During a guide, a skill offer or an ending the button clicks but changes nothing, so no
    // pause layer is stacked on theirs.
    if (m_gameState == GameState::Playing) changeState(GameState::Paused);
}

void GamingScene::skillImageTouched(int index) {
    if (m_gameState != GameState::Playing) return;
    if (auto* items = dynamic_cast<ItemManager*>(getChildByName(ItemManager::kName)))
        items->useItemByID(static_cast<SkillInfo::SkillType>(index), -1);
}

// The first slot reloads the weapon in hand; the second and third turn the ring one way or the
// other.
void GamingScene::weaponImageTouched(int slot) {
    if (slot == 1) {
        reloadCurrentWeapon();
        return;
    }
    // the ring arms the weapon now in front when its turn ends
    if (CircleWeaponSelector* ring = CircleWeaponSelector::findIn(this)) {
        if (slot == 2) ring->changeToNext();
        if (slot == 3) ring->changeToFore();
    }
}

void GamingScene::bulletPackageTouched() {
    // a level that forbids reloading reports a negative value for task 11
    if (GameTaskManager::getInstance()->getCurrent(TaskNoReload) < 0) return;
    reloadCurrentWeapon();
}

void GamingScene::reloadCurrentWeapon() {
    // Reloading means arming the weapon already in hand once more under its own sid.
    if (m_role) m_role->initWeaponAction(m_role->getCurrentWeaponSid(), true);
}
