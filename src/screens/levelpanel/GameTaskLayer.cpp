/*
 * Puts a panel for one level on screen and turns its button taps into closing or entering battle.
 * init() loads the level first, then builds a touch barrier, a panel at scale 0 and the content
 * view, whose taps all come back to taskButtonClick(). That method tells buttons apart by node
 * name and passes a start through the unlock, mint and fish checks before it hands the position to
 * the loading scene. Two flags, m_closing and m_started, make the first accepted close or start
 * final.
 */
#include "screens/levelpanel/GameTaskLayer.h"

#include "app/VornLoadingScene.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/levelpanel/GameTaskContentView.h"
#include "screens/main/ScreenTexts.h"
#include "screens/store/PromptLayer.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
const char* const kClickSound = GameSounds::kButtonClick;
constexpr int kFishCost = 10;
}  // namespace

GameTaskLayer* GameTaskLayer::create(const TollgatePosition& position) {
    return createAutoreleased<GameTaskLayer>(position);
}

bool GameTaskLayer::init(const TollgatePosition& position) {
    if (!Layer::init()) return false;
    m_starID = position.starID;
    m_tollgateIndex = position.tollgateIndex;
    setName("GameTaskLayer");
    GameConfig* config = GameConfig::getInstance();
    if (!config->loadTollgateFile(m_starID, m_tollgateIndex, false)) {
        // another level's tasks would show: no panel at all
        log("GameTaskLayer: no level %d-%d; no panel", m_starID, m_tollgateIndex);
        return false;
    }

    // Depth -1 keeps the barrier under the panel, which is added at the default depth.
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    // the panel scales about the window's centre
    const Size win = Director::getInstance()->getWinSize();
    m_panel = Node::create();
    m_panel->setContentSize(win);
    m_panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_panel->setPosition(win.width / 2, win.height / 2);
    addChild(m_panel);
    // The panel starts at nothing because openAnim() grows it from its current scale.
    m_panel->setScale(0.f);

    // Type 1 takes the gift view and any other type the normal one. When creation fails m_view
    // stays null, so callers of getContentView() have to test it.
    if (config->getTollgateType(m_starID, m_tollgateIndex) == 1)
        m_view = GameTaskContentView_Gift::create(position);
    else
        m_view = GameTaskContentView_Normal::create(position);
    if (m_view) {
        m_view->setClickHandler([this](Ref* sender) { taskButtonClick(dynamic_cast<Node*>(sender)); });
        m_view->start();
        m_panel->addChild(m_view);
    }
    openAnim();
    return true;
}

void GameTaskLayer::onEnter() {
    Layer::onEnter();
    schedule([this](float dt) { tasklayerUpdate(dt); }, 0.f, "tasklayerUpdate");
    // the guide points at the start button once the panel has popped in
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] {
        // The background belongs to the content view's layout, so it is looked up by name instead
        // of being held in a field. The child test keeps a second onEnter() from stacking another
        // guide on the first.
        Node* layout = ui::LayoutLoader::seekNodeByName(this, "GameTaskLayerCsb");
        Node* background = layout ? ui::LayoutLoader::seekNodeByName(layout, "Image_bg") : nullptr;
        if (background && !background->getChildByName(GameGuideLayer::kName))
            if (GameGuideLayer* guide = GameGuideLayer::create("GameTaskLayer")) background->addChild(guide, 100);
    })));
}

void GameTaskLayer::onExit() {
    // The key has to match the one given to schedule() in onEnter(), or the callback would stay
    // registered.
    unschedule("tasklayerUpdate");
    Layer::onExit();
}

// Overshoots to 1.1 and settles at 1, 0.2 s in all, which ends before the 0.25 s the guide waits
// in onEnter().
void GameTaskLayer::openAnim() {
    m_panel->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.f)));
}

// Runs done after the 0.1 s shrink has finished, so the callback may take the layer off the
// screen.
void GameTaskLayer::closeAnim(const std::function<void()>& done) {
    m_panel->runAction(Sequence::create(ScaleTo::create(0.1f, 0.f), CallFunc::create(done)));
}

void GameTaskLayer::tasklayerUpdate(float dt) { GameMusicTools::getInstance()->SoundEffectControl(dt); }

void GameTaskLayer::taskButtonClick(Ref* sender) {
    auto* button = dynamic_cast<ui::Button*>(sender);
    // After a close or a start has been accepted, further taps are dropped before the sound plays.
    // Without this a double tap on start could pay the fish twice.
    if (!button || m_closing || m_started) return;
    GameMusicTools::getInstance()->playSoundEffect(kClickSound, 0, false, 0.1f);
    const std::string name = button->getName();
    if (name == "Button_task_close") {
        m_closing = true;
        closeAnim([this] {
            // The extra reference keeps the layer alive until removeFromParent() has returned, as
            // the parent may hold the last one.
            retain();
            removeFromParent();
            release();
        });
        return;
    }
    if (name != "Button_task_start") return;

    GameConfig* config = GameConfig::getInstance();
    // Both progress values are stored encoded and must be decoded before they are compared with
    // plain numbers. With maxStar 2 and maxLevel 5, levels 1-9 and 2-5 are playable, while 2-6 and
    // 3-1 are not.
    const int maxLevel = decodeAmount(config->getSaveMaxStage());
    const int maxStar = decodeAmount(config->getSaveMaxStageStar());
    // a level of a later star is never playable, whatever its number
    const bool playable =
        m_starID > 0 && (m_starID < maxStar || (m_starID == maxStar && m_tollgateIndex <= maxLevel));
    if (!playable) {
        log("GameTaskLayer: level %d-%d is locked", m_starID, m_tollgateIndex);
        return;
    }
    // refuse before paying, so a refused start costs nothing
    if (config->getSaveMintNum() <= 101) {
        if (auto* prompt = PromptLayer::create(PromptLayer::Mint, ScreenTexts::get(ScreenTexts::NotEnoughMint)))
            addChild(prompt, 3);
        return;
    }
    // The order of the operands matters: a level without a fish cost never reaches
    // changeAndSaveFishNum(), which takes the 10 fish as it checks. A false result means that the
    // payment did not go through.
    if (config->isUseFishSInTollgate(m_starID, m_tollgateIndex) && !config->changeAndSaveFishNum(-kFishCost)) {
        if (auto* prompt = PromptLayer::create(PromptLayer::Fish, ScreenTexts::get(ScreenTexts::NotEnoughFish)))
            addChild(prompt, 3);
        return;
    }
    VornLoadingScene* loading = VornLoadingScene::create(SceneTag::DuplicateChoice, SceneTag::Gaming);
    if (!loading) return;
    m_started = true;
    loading->setTollgatePosition(TollgatePosition(m_starID, m_tollgateIndex));
    loading->startRun();
}
