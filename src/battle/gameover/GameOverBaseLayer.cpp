/*
 * Runs what the end-of-battle overlays have in common, from the settlement handed to init through
 * to the button that leaves the layer. Two level positions are kept: the played one, which init
 * alone sets, and a movable one that moveToNextLevel pushes on, so replaying uses the first and
 * the level choice the second. Clicks on wired buttons arrive in the virtual
 * uiButtonClickListener, which a derived layer extends and sorts by the button's name. Saved
 * progress is handled in encoded form: it is decoded to compare and encoded again before it is set
 * and stored.
 */
#include "battle/gameover/GameOverBaseLayer.h"

#include "app/GameGlobal.h"
#include "app/VornLoadingScene.h"
#include "battle/GamingScene.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/gameover/GameOverTexts.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/ToUtf8.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

namespace {
// Scheduling and unscheduling must use this same key, as the scheduled lambda has no other handle.
const char* const kUpdateKey = "overlayerUpdate";

// the tutorial steps of the first three levels of star 1: [first, end)
struct GuideRange {
    int first;
    int end;
};
// Indexed by level - 1: level 2 uses {51, 63}, so steps 51 to 62 belong to it and 63 means its
// steps are over.
const GuideRange kGuideRanges[3] = {{20, 31}, {51, 63}, {86, 94}};
}  // namespace

// Both positions start equal. A derived init must call this first, since its own work reads the
// fields set here.
bool GameOverBaseLayer::init(const TollgateSettlement& settlement) {
    if (!Layer::init()) return false;
    m_settlement = settlement;
    setTollgateIndex(settlement.tollgateIndex);
    setLevelPositionIndex(settlement.starID);
    setOverType(settlement.type);
    m_playedTollgateIndex = settlement.tollgateIndex;
    m_playedStarID = settlement.starID;
    return true;
}

void GameOverBaseLayer::onEnter() {
    schedule([this](float dt) { overlayerUpdate(dt); }, 0.f, kUpdateKey);
    Layer::onEnter();
}

// Undoes onEnter, so the raw this in the scheduled lambda is not used after the layer has left.
// The children go too, and onEnter does not rebuild them: a layer whose layout was loaded in init
// comes back without it.
void GameOverBaseLayer::onExit() {
    unschedule(kUpdateKey);
    removeAllChildren();
    Layer::onExit();
}

void GameOverBaseLayer::overlayerUpdate(float dt) { GameMusicTools::getInstance()->SoundEffectControl(dt); }

// Only plays the click sound; overrides call it first and then act on the name. The sender can be
// null, because wireButtons passes on the result of a dynamic_cast.
void GameOverBaseLayer::uiButtonClickListener(Node* sender) {
    if (sender) GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
}

// A missing button is logged and skipped, so the remaining names are still wired. The listener
// holds a raw this, so root should belong to this layer and not outlive it.
void GameOverBaseLayer::wireButtons(Node* root, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto* button = root ? ui::LayoutLoader::seekNodeByName<ui::Button>(root, name) : nullptr;
        if (!button) {
            log("GameOverLayer: the layout has no button \"%s\"", name.c_str());
            continue;
        }
        button->addClickEventListener([this](Ref* sender) { uiButtonClickListener(dynamic_cast<Node*>(sender)); });
    }
}

// Call this before releaseImageResources, as the leaving buttons do: pictures held only by pooled
// objects would otherwise still count as in use.
void GameOverBaseLayer::releaseGamePool() {
    BulletPool::getInstance()->removeAllObjects();
    MonsterPool::getInstance()->removeAllObjects();
    BonusPool::getInstance()->removeAllObjects();
}

void GameOverBaseLayer::releaseImageResources() {
    TextureCache::getInstance()->removeUnusedTextures();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void GameOverBaseLayer::uploadEfficiency() {
    const int e = GameConfig::getInstance()->getCurrentEfficiency();
    const int known = GameGlobal::getInstance()->getCurrentEfficiency();
    log("uploadEfficiency %d,CurrentEfficiency:%d", e, known);
    // A known value of 0 counts as not known yet, so the upload goes out even when both are 0;
    // with 500 on both sides it is skipped.
    if (known != 0 && known == e) return;
    StoreData::getInstance()->uploadEfficiency(e);
}

// Example: on star 1, level 2 with step 55 the step goes back to 51. A step of 63 lies outside the
// range and stays as it is.
void GameOverBaseLayer::restoreGuide() {
    GameConfig* config = GameConfig::getInstance();
    if (decodeAmount(config->getSaveMaxStageStar()) != 1) return;
    const int level = decodeAmount(config->getSaveMaxStage());
    const int step = decodeAmount(config->getSaveGuideIndex());
    // Keeps the index into the three ranges valid.
    if (level < 1 || level > 3) return;
    const GuideRange& range = kGuideRanges[level - 1];
    if (step < range.first || step >= range.end) return;
    // The config in memory and the stored value are changed together, so a later read of either
    // finds the same step.
    config->setSaveGuideIndex(encodeAmount(range.first));
    GameConfig::setIntegerForKey(GameData::getInstance(), SaveKeys::GuideIndex, config->getSaveGuideIndex());
}

// getTaskDesc supplies the wording; id, args and awards are then overwritten from the level's own
// entry. Nothing is filtered, so the base award's entry with id 0 is in the result and a caller
// that lists tasks must skip it.
std::vector<GameTaskDesc> GameOverBaseLayer::updateTaskDesc() {
    std::vector<GameTaskDesc> descs;
    GameConfig* config = GameConfig::getInstance();
    for (const GameTaskAwardInfo& entry : config->getTollgateConfig().tasks) {
        GameTaskDesc desc = config->getTaskDesc(entry.taskid, entry.args);
        desc.id = entry.taskid;
        desc.args = entry.args;
        desc.awards = entry.awards;
        descs.push_back(desc);
    }
    return descs;
}

// The position has to be set before startRun starts the change of scene. On null no change has
// begun.
Scene* GameOverBaseLayer::routeFromBattle(SceneTag next, const TollgatePosition& position) {
    VornLoadingScene* loading = VornLoadingScene::create(SceneTag::Gaming, next);
    if (!loading) {
        log("GameOverLayer: the loading scene could not be made; the player stays");
        return nullptr;
    }
    loading->setTollgatePosition(position);
    loading->startRun();
    return loading;
}

// Any scale the node had before is lost: it ends at 1.0 after 0.2 s.
void GameOverBaseLayer::popIn(Node* node) {
    if (!node) return;
    node->setScale(0.6f);
    node->runAction(Sequence::create(EaseSineIn::create(ScaleTo::create(0.1f, 1.1f)),
                                     EaseSineIn::create(ScaleTo::create(0.1f, 1.0f))));
}

void GameOverBaseLayer::runCloseAmin(Node* node, const std::function<void()>& callback) {
    if (!node) {
        if (callback) callback();
        return;
    }
    // The callback is captured by copy, because the caller's function object may be gone when the
    // scaling ends.
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 0.f), CallFunc::create([callback] {
                                         if (callback) callback();
                                     })));
}

// The layout belongs to the layer as its child; the pointer returned is only for use while it
// stays there.
Node* GameOverBaseLayer::loadLayout(const std::string& file, const std::string& name) {
    Node* layout = ui::LayoutLoader::createNode(file);
    if (!layout) {
        log("GameOverLayer: no layout %s", file.c_str());
        return nullptr;
    }
    layout->setName(name);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size win = Director::getInstance()->getWinSize();
    layout->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(layout, 1);
    return layout;
}

// Null both without a parent and with a parent of another kind. Ask before the layer is removed,
// since afterwards there is no parent to find.
GamingScene* GameOverBaseLayer::battleParent() const { return dynamic_cast<GamingScene*>(getParent()); }

// Item 7 gives "game/bonus/bonus_7.png". The pause view's task rows spell out the same path
// themselves, so a change has to be made in both.
std::string GameOverBaseLayer::bonusPicture(int item) { return "game/bonus/bonus_" + std::to_string(item) + ".png"; }

void GameOverBaseLayer::translatePicture(Node* widget, const std::string& folder, const std::string& file) {
    if (!widget) return;
    LocaleManager* locale = LocaleManager::getInstance();
    if (locale->getCurrentLanguage().empty()) return;
    // only a language that has its own picture replaces the plain one
    if (!FileUtils::getInstance()->isFileExist(locale->generatePath(folder, file))) return;
    locale->translateStatic(widget, folder, file);
}

// A missing root or widget is passed over silently, unlike a missing button in wireButtons.
void GameOverBaseLayer::setCaption(Node* root, const std::string& name, const std::string& text) {
    if (auto* label = root ? ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, name) : nullptr)
        label->setString(text);
}

std::string GameOverBaseLayer::text(int id) { return GameText::getInstance()->getText(id); }

// Uses the level played, not getTollgateIndex, which may already have moved on: after winning
// level 5 the title still says 5 while the next level is 6.
std::string GameOverBaseLayer::setWinCaptions(Node* layout) {
    const std::string levelText = toUtf8(std::to_string(m_playedTollgateIndex).c_str());
    setCaption(layout, "BitmapFontLabel_title", levelText);
    setCaption(layout, "Text_win_title", text(GameOverTexts::WinTitle));
    setCaption(layout, "Text_win_level", LocaleManager::formatOne(text(GameOverTexts::LevelNumber), levelText));
    setCaption(layout, "Text_win_next", text(GameOverTexts::Next));
    setCaption(layout, "Text_win_lose", text(GameOverTexts::Levels));
    setCaption(layout, "Text_win_share", text(GameOverTexts::Share));
    return levelText;
}

// Sharing returns before the tasks are cleared because the player stays on the layer.
bool GameOverBaseLayer::winButtonClicked(const std::string& name) {
    if (name == "Button_win_share") {
        StoreData::getInstance()->shareLevelComplete();
        return true;
    }
    // Unknown names must leave here, before clearGameTask, so that a derived layer can handle its
    // own buttons with the tasks intact.
    if (name != "Button_win_lose" && name != "Button_win_next" && name != "Button_win_rank") return false;
    GameTaskManager::getInstance()->clearGameTask();
    if (name == "Button_win_lose") {
        releaseGamePool();
        releaseImageResources();
        routeFromBattle(SceneTag::DuplicateChoice, TollgatePosition(getLevelPositionIndex(), 0));
    } else if (name == "Button_win_next") {
        // Both values may have been moved on by moveToNextLevel, so after a star's last level this
        // points at level 1 of the next star.
        routeFromBattle(SceneTag::DuplicateChoice, TollgatePosition(getLevelPositionIndex(), getTollgateIndex()));
        // the layer lives until it has left its parent
        RefPtr<GameOverBaseLayer> self(this);
        removeAllChildren();
        removeFromParent();
    } else if (GamingScene* battle = battleParent()) {
        removeAllChildren();
        battle->startGame(m_playedStarID, m_playedTollgateIndex);
    }
    return true;
}

// Works from the played position, so a second call arrives at the same next level and, the
// frontier having moved, stores nothing.
void GameOverBaseLayer::moveToNextLevel() {
    GameConfig* config = GameConfig::getInstance();
    GameData* store = GameData::getInstance();
    const int star = m_playedStarID;
    const int level = m_playedTollgateIndex;
    // Must be worked out before anything is saved: once the new star is written below, the
    // comparison would fail and the new level would not be stored.
    const bool frontier = decodeAmount(config->getSaveMaxStageStar()) == star && decodeAmount(config->getSaveMaxStage()) == level;
    int next = level + 1;
    // A level file that does not load marks the end of the star. If star 1 ends at level 10,
    // loading 11 fails and the next level is star 2, level 1.
    if (!config->loadTollgateFile(star, level + 1, true)) {
        next = 1;
        setLevelPositionIndex(star + 1);
        if (frontier) {
            config->setSaveMaxStageStar(encodeAmount(star + 1));
            GameConfig::setIntegerForKey(store, SaveKeys::MaxStageStar, config->getSaveMaxStageStar());
        }
    }
    if (frontier) {
        config->setSaveMaxStage(encodeAmount(next));
        GameConfig::setIntegerForKey(store, SaveKeys::MaxStage, config->getSaveMaxStage());
        // Starts again at 0 whenever the frontier moves, so no value is carried over to the new
        // frontier level.
        config->setSaveMaxStageAtk(encodeAmount(0));
        GameConfig::setIntegerForKey(store, SaveKeys::MaxStageAtk, config->getSaveMaxStageAtk());
    }
    setTollgateIndex(next);
}
