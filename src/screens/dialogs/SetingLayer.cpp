/*
 * Shows the settings panel and applies its switches at once. Creation puts a shade and a touch
 * blocker under the loaded layout, wires the buttons and sets both switch pictures from the stored
 * settings. A tap on a switch then changes the setting, the audio player and the picture together,
 * so the three stay in step.
 */
#include "screens/dialogs/SetingLayer.h"

#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/dialogs/ScreenUi.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

namespace {
const char* const kClick = GameSounds::kButtonClick;

// Does not look at the sound setting; the two switches check it themselves before calling.
void click() { GameMusicTools::getInstance()->playSoundEffect(kClick, 0, false, 0.1f); }

// Runs `action` when a touch on the button ends on it.
void onRelease(ui::Button* button, std::function<void()> action) {
    // A button absent from the layout is skipped, so the rest of the panel still works.
    if (!button) return;
    button->addTouchEventListener([action](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) action();
    });
}
}  // namespace

SetingLayer* SetingLayer::create() { return createAutoreleased<SetingLayer>(); }

bool SetingLayer::init() {
    if (!Layer::init()) return false;
    // Alpha 200 of 255 leaves about a fifth of the screen below showing through.
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 200));
    shade->setAnchorPoint(Vec2(0, 0));
    shade->setPosition(Vec2(0, 0));
    addChild(shade);
    screenui::swallowTouches(this);

    m_root = ui::LayoutLoader::createNode(kLayout);
    if (!m_root) {
        log("SetingLayer: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(m_root);
    LocaleManager::getInstance()->translateUIContent("SetingLayer", m_root, nullptr);
    // Set after the translation pass, so this text is the one that stays.
    if (auto* title = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_root, "BitmapFontLabel_1"))
        title->setString(GameText::getInstance()->getText(3000));

    onRelease(ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, "Button_3"), [this] {
        click();
        // The removal waits for the closing animation, so the button is not taken away inside its
        // own listener.
        DialogAction::closeDialog(this);
    });
    onRelease(ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, "b_rate"), [] {
        click();
        StoreData::getInstance()->showRate();
    });

    GameConfig* config = GameConfig::getInstance();
    m_soundBt = ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, "sound_bt");
    // The picture must follow the stored setting, whatever image the layout carries.
    if (m_soundBt) m_soundBt->loadTextureNormal(config->getSoundOn() ? kSoundOn : kSoundOff);
    onRelease(m_soundBt, [this] { toggleSound(); });
    m_musicBt = ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, "music_bt");
    if (m_musicBt) m_musicBt->loadTextureNormal(config->getMusicOn() ? kMusicOn : kMusicOff);
    onRelease(m_musicBt, [this] { toggleMusic(); });
    if (!m_soundBt || !m_musicBt) log("SetingLayer: a switch is missing from %s", kLayout);

    DialogAction::openDialog(this);
    return true;
}

void SetingLayer::toggleSound() {
    GameConfig* config = GameConfig::getInstance();
    GameMusicTools* audio = GameMusicTools::getInstance();
    // The old state steers everything below. If sound was on, the click plays, the setting turns
    // off, effects pause at volume 0 and the off picture appears.
    const bool was = config->getSoundOn();
    // the tap that turns sound off still clicks; the one that turns it on does not
    if (was) click();
    // The click has to come before this point, since the pause and zero volume that follow would
    // silence it.
    config->setSoundOn(!was);
    if (was) {
        audio->pauseAllEffect();
        audio->setEffectVolume(0.f);
    } else {
        audio->resumeAllEffect();
        audio->setEffectVolume(1.f);
    }
    if (m_soundBt) m_soundBt->loadTextureNormal(was ? kSoundOff : kSoundOn);
}

void SetingLayer::toggleMusic() {
    GameConfig* config = GameConfig::getInstance();
    GameMusicTools* audio = GameMusicTools::getInstance();
    // The click depends on the sound setting, not on music, so switching music with sound off is
    // silent.
    if (config->getSoundOn()) click();
    const bool was = config->getMusicOn();
    config->setMusicOn(!was);
    // Pausing goes with volume 0 and resuming with volume 1, so both must be changed together.
    if (was) {
        audio->pauseBGM();
        audio->setMusicVolume(0.f);
    } else {
        audio->resumeBGM();
        audio->setMusicVolume(1.f);
    }
    if (m_musicBt) m_musicBt->loadTextureNormal(was ? kMusicOff : kMusicOn);
}
