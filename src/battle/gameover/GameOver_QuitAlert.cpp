/*
 * Asks the player to confirm leaving the battle and carries out the answer. The exit button clears
 * the level's tasks, stops the sound, pays through SettlementLedger::settle, frees the battle's
 * resources and routes to another scene, in that order. The back button closes the alert, then
 * removes both it and the pause layer beneath and sets the battle playing again. That second path
 * works only while the alert is a child of a GameOver_Pause.
 */
#include "battle/gameover/GameOver_QuitAlert.h"

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/gameover/GameOverTexts.h"
#include "battle/gameover/GameOver_Pause.h"
#include "battle/gameover/SettlementLedger.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "services/GameMusicTools.h"
#include "services/LocaleManager.h"

using namespace engine;

GameOver_QuitAlert* GameOver_QuitAlert::create(const TollgateSettlement& settlement) {
    return createAutoreleased<GameOver_QuitAlert>(settlement);
}

bool GameOver_QuitAlert::init(const TollgateSettlement& settlement) {
    if (!GameOverBaseLayer::init(settlement)) return false;
    setName("GameQuitAlertLayer");
    m_layout = loadLayout("csb/PhysicalPowerAlertLayer.csb", "PhysicalPowerAlertLayerCsb");
    if (!m_layout) return false;
    Node* bg = ui::LayoutLoader::seekNodeByName(m_layout, "Image_bg");
    wireButtons(bg, {"Button_pp_exit", "Button_pp_back"});
    translatePicture(ui::LayoutLoader::seekNodeByName(bg, "Button_pp_exit"), "res/PhysicalPowerAlertLayer",
                     "ppalert_quit.png");
    translatePicture(ui::LayoutLoader::seekNodeByName(bg, "Button_pp_back"), "res/PhysicalPowerAlertLayer",
                     "ppalert_back.png");
    // The mint picture is centred in its slot: a slot of 60 by 40 puts it at (30, 20). Without the
    // slot or the picture the alert still opens.
    if (Node* slot = bg ? ui::LayoutLoader::seekNodeByName(bg, "ppalert_ppbg") : nullptr) {
        if (Sprite* mint = Sprite::create(bonusPicture(GameItems::Mint))) {
            const Size size = slot->getContentSize();
            mint->setPosition(Vec2(size.width / 2, size.height / 2));
            slot->addChild(mint, 10);
        }
    }
    setCaption(bg, "Text_pp_title", text(GameOverTexts::QuitTitle));
    setCaption(bg, "Text_pp_message", text(GameOverTexts::QuitMessage));
    setCaption(bg, "Text_pp_exit", text(GameOverTexts::Quit));
    setCaption(bg, "Text_pp_back", text(GameOverTexts::Back));
    setCaption(bg, "Text_pp_cost", "-1");
    LocaleManager::getInstance()->translateUIContent("PhysicalPowerAlertLayer", m_layout, nullptr);
    popIn(bg);
    return true;
}

void GameOver_QuitAlert::uiButtonClickListener(Node* sender) {
    GameOverBaseLayer::uiButtonClickListener(sender);
    if (!sender) return;
    const std::string name = sender->getName();
    if (name == "Button_pp_exit") {
        // The flag is set before anything is paid, so two quick taps on exit cost one mint, not
        // two.
        if (m_left) return;
        m_left = true;
        GameTaskManager::getInstance()->clearGameTask();
        GameMusicTools::getInstance()->stopAllEffect();
        GameMusicTools::getInstance()->stopBGMusic();
        // leaving costs one mint, and a tutorial left half-way starts again
        SettlementLedger::settle(TollgatePosition(m_playedStarID, m_playedTollgateIndex), {}, [this] {
            GameConfig::getInstance()->addGameItem(GameItems::Mint, -1);
            restoreGuide();
        });
        releaseGamePool();
        releaseImageResources();
        // The global scene pointer is cleared and the state set back before the route is taken, so
        // whatever opens next does not find the old battle there.
        GameGlobal::getInstance()->setGamingScene(nullptr);
        GameGlobal::getInstance()->setGameState(GameState::Ready);
        routeFromBattle(SceneTag::DuplicateChoice, TollgatePosition(getLevelPositionIndex(), 0));
    } else if (name == "Button_pp_back") {
        RefPtr<GameOver_QuitAlert> self(this);
        Node* bg = m_layout ? ui::LayoutLoader::seekNodeByName(m_layout, "Image_bg") : nullptr;
        runCloseAmin(bg, [self] {
            // The pause layer and its battle are found before anything is detached, because the
            // parent links are gone afterwards. If either is missing, the callback returns with
            // the sound still paused.
            auto* pause = dynamic_cast<GameOver_Pause*>(self->getParent());
            GamingScene* battle = pause ? pause->battleParent() : nullptr;
            if (!battle) return;
            GameMusicTools::getInstance()->resumeAllEffect();
            GameMusicTools::getInstance()->resumeBGM();
            // The alert leaves its parent first and the pause layer second; self and held keep
            // both objects alive until the battle has changed state.
            RefPtr<GameOver_Pause> held(pause);
            self->removeAllChildren();
            self->removeFromParent();
            pause->removeAllChildren();
            pause->removeFromParent();
            battle->changeState(GameState::Playing);
        });
    }
}
