/*
 * Builds the panel shown while a battle stands still and carries out its two buttons. init pauses
 * the effects and the music, fills the layout's captions and adds a content view picked by the
 * level's type. Going home puts the quit alert on this layer as a child; continuing plays the
 * closing animation and then hands the battle back through resumeBattle. Every way back to play
 * starts from battleParent, so the layer must still be attached when that is asked.
 */
#include "battle/gameover/GameOver_Pause.h"

#include "battle/GamingScene.h"
#include "battle/bonus/BarrierLayer.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/gameover/GameOverPauseContentView.h"
#include "battle/gameover/GameOverTexts.h"
#include "data/GameConfig.h"
#include "engine/ui/LayoutLoader.h"
#include "screens/dialogs/ToUtf8.h"
#include "services/GameMusicTools.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

GameOver_Pause* GameOver_Pause::create(const TollgateSettlement& settlement) {
    return createAutoreleased<GameOver_Pause>(settlement);
}

bool GameOver_Pause::init(const TollgateSettlement& settlement) {
    if (!GameOverBaseLayer::init(settlement)) return false;
    setName("GamePauseLayer");
    addChild(BarrierLayer::create());
    GameMusicTools::getInstance()->pauseAllEffect();
    GameMusicTools::getInstance()->pauseBGM();
    m_layout = loadLayout("csb/GamePauseLayer_normal.csb", "GamePauseLayerCsb");
    if (!m_layout) return false;
    Node* bg = ui::LayoutLoader::seekNodeByName(m_layout, "Image_bg");
    wireButtons(bg, {"Button_pause_home", "Button_pause_continue"});
    const std::string levelText = toUtf8(std::to_string(settlement.tollgateIndex).c_str());
    setCaption(bg, "BitmapFontLabel_tollgate", levelText);
    setCaption(bg, "Text_pause_title", text(GameOverTexts::PauseTitle));
    setCaption(bg, "Text_pause_level", LocaleManager::formatOne(text(GameOverTexts::LevelNumber), levelText));
    setCaption(bg, "Text_pause_home", text(GameOverTexts::Leave));
    setCaption(bg, "Text_pause_continue", text(GameOverTexts::Resume));
    const TollgatePosition position(settlement.starID, settlement.tollgateIndex);
    // Type 1 gets the gift view and every other type the normal one, so a new level type shows the
    // normal view until it has a branch here.
    if (GameConfig::getInstance()->getTollgateType(settlement.starID, settlement.tollgateIndex) == 1)
        m_contentView = GameOverPauseContentView_Gift::create(position, bg);
    else
        m_contentView = GameOverPauseContentView_Normal::create(position, bg);
    if (m_contentView && bg) bg->addChild(m_contentView, 10);
    const std::map<std::string, std::string> replacements{{"BitmapFontLabel_tollgate", levelText}};
    LocaleManager::getInstance()->translateUIContent("GamePauseLayer_normal", m_layout, &replacements);
    popIn(m_layout);
    StoreData::getInstance()->showAd();
    return true;
}

void GameOver_Pause::uiButtonClickListener(Node* sender) {
    GameOverBaseLayer::uiButtonClickListener(sender);
    if (!sender) return;
    const std::string name = sender->getName();
    if (name == "Button_pause_home") {
        TollgateSettlement quit;
        quit.tollgateIndex = getTollgateIndex();
        quit.starID = getLevelPositionIndex();
        quit.star = 1;
        quit.type = TollgateSettlement::SettlementQuitAlert;
        // The panel is hidden only once the alert exists, so its buttons stay in view when the
        // factory returns null. The alert must be a direct child, because its back button expects
        // a GameOver_Pause as parent.
        if (Layer* alert = GameOverFactory::getInstance()->createOverLayer(quit)) {
            if (m_layout) m_layout->setVisible(false);
            addChild(alert, 10);
        }
    } else if (name == "Button_pause_continue") {
        RefPtr<GameOver_Pause> self(this);
        runCloseAmin(m_layout, [self] { self->resumeBattle(); });
    }
}

void GameOver_Pause::resumeBattle() {
    // Looked up while the layer is still attached; without a battle nothing is resumed or removed.
    GamingScene* battle = battleParent();
    if (!battle) return;
    GameMusicTools::getInstance()->resumeAllEffect();
    GameMusicTools::getInstance()->resumeBGM();
    // Leaving the parent can drop the last reference to this layer, so self keeps it alive to the
    // end of the method.
    RefPtr<GameOver_Pause> self(this);
    removeAllChildren();
    removeFromParent();
    battle->changeState(GameState::Playing);
}
