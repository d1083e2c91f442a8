/*
 * Shows a lost battle, charges for it and offers the ways on. The layout and tips are built in
 * init, while the charge waits for onEnter, so a layer that is made but never shown costs nothing.
 * Leaving goes through the loading scene; retry and continue act on the battle that is this
 * layer's parent, which must therefore be fetched while the layer is still attached.
 */
#include "battle/gameover/GameOver_Lose.h"

#include "battle/GamingScene.h"
#include "battle/bonus/BarrierLayer.h"
#include "battle/gameover/GameOverTexts.h"
#include "battle/gameover/SettlementLedger.h"
#include "battle/role/FightRole.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "screens/store/PromptLayer.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

GameOver_Lose* GameOver_Lose::create(const TollgateSettlement& settlement) {
    return createAutoreleased<GameOver_Lose>(settlement);
}

bool GameOver_Lose::init(const TollgateSettlement& settlement) {
    if (!GameOverBaseLayer::init(settlement)) return false;
    addChild(BarrierLayer::create());
    setName("GameOverLoseLayer");
    // Has to be set before initLayer runs below, which picks the tips by it.
    m_failReason = settlement.failReason;
    m_layout = loadLayout("csb/GameLoseLayer.csb", "GameOverLoseLayer");
    if (!m_layout) return false;
    wireButtons(m_layout, {"Button_lose_close", "Button_lose_retry", "Button_lose_free_continue"});
    translatePicture(ui::LayoutLoader::seekNodeByName(m_layout, "Button_lose_retry"), "res/GameOverLayer", "again.png");
    translatePicture(ui::LayoutLoader::seekNodeByName(m_layout, "Button_lose_free_continue"), "res/GameOverLayer",
                     "free_continue.png");
    setCaption(m_layout, "Text_lose_title", text(GameOverTexts::LoseTitle));
    setCaption(m_layout, "Text_lose_close", text(GameOverTexts::Leave));
    setCaption(m_layout, "Text_lose_retry", text(GameOverTexts::Retry));
    setCaption(m_layout, "Text_lose_free_continue", text(GameOverTexts::FreeContinue));
    popIn(m_layout);
    initLayer(m_layout);
    return true;
}

// The tips become children of the layout, so their positions are in its space and they scale with
// its pop-in. A second call would add them again.
void GameOver_Lose::initLayer(Node* node) {
    if (!node) return;
    for (const GameOverTips& tip : GameConfig::getInstance()->getGameOverTips(m_failReason)) {
        Label* label = Label::createWithBMFont("res/GamingLayer/vornpawFont.fnt", tip.msg);
        if (!label) {
            log("GameOverLoseLayer: tip %d could not be drawn", tip.id);
            continue;
        }
        // the battle's font is drawn at kTipScale; a line is at most the
        // tip's length wide on screen
        label->setScale(kTipScale);
        // The width is set before scaling: a maxlen of 260 gives 260 / 0.65 = 400, which the scale
        // brings back to 260 on screen. With 0 or less the tip is not wrapped.
        if (tip.maxlen > 0) {
            label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
            label->setMaxLineWidth(static_cast<float>(tip.maxlen) / kTipScale);
        }
        label->setAnchorPoint(Vec2(0.f, 0.5f));
        label->setPosition(tip.pos);
        label->setColor(tip.color);
        label->setName("gameover_tip");
        node->addChild(label, 10);
    }
}

void GameOver_Lose::onEnter() {
    // The flag belongs to this layer object, so entering again is free but a new lose layer
    // charges again.
    if (!m_settled) {
        m_settled = true;
        // a lost battle costs one mint
        SettlementLedger::settle(TollgatePosition(m_playedStarID, m_playedTollgateIndex), {},
                                 [] { GameConfig::getInstance()->addGameItem(GameItems::Mint, -1); });
    }
    GameOverBaseLayer::onEnter();
}

// A name other than these three only makes the click sound.
void GameOver_Lose::uiButtonClickListener(Node* sender) {
    GameOverBaseLayer::uiButtonClickListener(sender);
    if (!sender) return;
    const std::string name = sender->getName();
    GameConfig* config = GameConfig::getInstance();
    if (name == "Button_lose_close") {
        GameTaskManager::getInstance()->clearGameTask();
        releaseGamePool();
        releaseImageResources();
        routeFromBattle(SceneTag::Main, TollgatePosition(getLevelPositionIndex(), 0));
    } else if (name == "Button_lose_retry") {
        GameTaskManager::getInstance()->clearGameTask();
        // Fish is checked before mint and only on levels that use it, so a player short of both
        // sees the fish prompt alone. Either prompt ends the retry and leaves this layer up.
        if (config->isUseFishSInTollgate(m_playedStarID, m_playedTollgateIndex) && config->getSaveDryFilshNum() <= 119) {
            const std::string message = LocaleManager::formatOne(text(GameOverTexts::NeedFish), "10");
            if (auto* prompt = PromptLayer::create(PromptLayer::Fish, message)) addChild(prompt, 3);
            return;
        }
        if (config->getSaveMintNum() <= 101) {
            if (auto* prompt = PromptLayer::create(PromptLayer::Mint, text(GameOverTexts::NoMint))) addChild(prompt, 4);
            return;
        }
        GamingScene* battle = battleParent();
        // Checked before the children are removed, so without a battle the layer keeps its
        // buttons.
        if (!battle) return;
        removeAllChildren();
        battle->startGame(m_playedStarID, m_playedTollgateIndex);
    } else if (name == "Button_lose_free_continue") {
        // The callback can come much later, so it holds a reference that keeps the layer alive
        // until then. If the layer has left the battle meanwhile, continueAfterVideo finds no
        // parent and does nothing.
        RefPtr<GameOver_Lose> self(this);
        StoreData::getInstance()->showRewardMovieAd([self] { self->continueAfterVideo(); });
    }
}

void GameOver_Lose::continueAfterVideo() {
    log("showRewardMovieAd cbfun enter.....");
    GamingScene* battle = battleParent();
    if (!battle) return;
    log("showRewardMovieAd go on fight.....");
    // Holds the layer to the end of this method even if resuming the battle takes it off its
    // parent.
    RefPtr<GameOver_Lose> self(this);
    removeAllChildren();
    // Resumes the running battle, where retry starts the level afresh with startGame. Nothing here
    // gives back the mint taken on entering.
    battle->gameGoOn();
    // Without a role the battle goes on with no shield.
    if (FightRole* role = battle->getRole()) role->addEffect(RoleEffect::Shield, kContinueShield);
}
