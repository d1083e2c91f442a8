/*
 * Runs the title screen in two steps: layer1 plays the logo, and a callback halfway through its
 * action has layer2 build the menu, music and one-second timer beneath it. The buttons hand over
 * to the loading scene, the store service or the settings layer. onEnter does the work tied to
 * entering: it sets the language, wires the pets into the configuration and the loading scene,
 * records the login day and starts the store platform.
 */
#include "app/LoginScene.h"

#include <ctime>
#include <string>

#include "app/ButtonListenerAction.h"
#include "app/GameClock.h"
#include "app/SaveRepairNotice.h"
#include "app/VornLoadingScene.h"
#include "data/GameConfig.h"
#include "data/PetManage.h"
#include "data/GameData.h"
#include "data/XMLData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "screens/dialogs/SetingLayer.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

namespace {
const char* const kClickSound = GameSounds::kButtonClick;
const char* const kTitleMusic = GameSounds::kTitleMusic;
const char* const kLastLoginKey = "dsakoiqwioncvjfs";
}  // namespace

Scene* LoginScene::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (LoginScene* layer = LoginScene::create()) scene->addChild(layer);
    return scene;
}

LoginScene* LoginScene::create() { return createAutoreleased<LoginScene>(); }

bool LoginScene::init() {
    if (!Layer::init()) return false;
    layer1();
    return true;
}

// The timeline lasts one second: 0.5 s fade in, layer2, 0.2 s hold, 0.3 s fade out, removal. The
// order value 999 keeps the logo above all that layer2 adds meanwhile.
void LoginScene::layer1() {
    Sprite* logo = Sprite::create("gaameLog.png");
    if (!logo) return;
    logo->setPosition(360, 640);
    logo->setOpacity(0);
    addChild(logo, 999, kLogoTag);
    // the menu is built under the logo while the logo still shows
    logo->runAction(Sequence::create(FadeIn::create(0.5f), CallFunc::create([this] { layer2(); }),
                                     DelayTime::create(0.2f), FadeOut::create(0.3f), RemoveSelf::create()));
}

void LoginScene::layer2() {
    XMLData::getInstance();
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);

    if (Sprite* bg = Sprite::create("res/BeginScene/begin_bg.png")) {
        bg->setPosition(win.width / 2, win.height / 2);
        // Order -1 puts the picture behind the buttons, which are added at the default order.
        addChild(bg, -1);
    }

    if (ui::Button* start = ui::Button::create("res/BeginScene/begin_bt.png")) {
        start->setName("begin_bt");
        start->setPosition(Vec2(380, 800));
        addChild(start);
        // The reversed half undoes the 0.95 scale, so the endless pulse does not shrink the button
        // a little more each round.
        ScaleBy* pulse = ScaleBy::create(0.3f, 0.95f);
        start->runAction(RepeatForever::create(Sequence::create(pulse, pulse->reverse())));
        ButtonListenerAction(start, [] {
            StoreData::getInstance()->showAd();
            VornLoadingScene* loading = VornLoadingScene::create(SceneTag::Login, SceneTag::Main);
            if (loading) loading->startRun();
        }, kClickSound);
    }
    if (ui::Button* facebook = ui::Button::create("res/BeginScene/btn_facebook.png")) {
        facebook->setName("btn_facebook");
        facebook->setPosition(Vec2(380, 120));
        addChild(facebook);
        ButtonListenerAction(facebook, [] { StoreData::getInstance()->login("facebook"); }, kClickSound);
    }
    if (ui::Button* settings = ui::Button::create("res/BeginScene/set_bt.png")) {
        settings->setName("set_bt");
        settings->setPosition(Vec2(100, 120));
        addChild(settings);
        ButtonListenerAction(settings, [this] { openSettings(); }, kClickSound);
    }

    GameMusicTools::getInstance()->playBgMusic(kTitleMusic);
    SaveRepairNotice::showIfNeeded(this);
    schedule([this](float dt) { updateBySeconds(dt); }, 1.0f, "updateBySeconds");
}

void LoginScene::onEnter() {
    Layer::onEnter();
    LocaleManager::getInstance()->initLanguage("");
    // the pets count in the player's efficiency once the tables are read
    PetManage::getInstance()->reload();
    // Set after the reload, so the provider has its pets before the configuration can ask it for
    // abilities.
    GameConfig::getInstance()->setPetAbilityProvider(PetManage::getInstance());
    // the loading scene brings the following pet's armature into a battle
    VornLoadingScene::setFollowingPetLookup([] {
        // -1 stands for no following pet; the loading scene adds a pet's armature only for values
        // of 0 and up.
        Pet* pet = PetManage::getInstance()->getFollowPet();
        return pet ? pet->getSid() : -1;
    });
    recordLoginDay();
    StoreData::getInstance()->initPlatform();
}

// The record holds seconds, not a day number; isNewLoginDay turns both sides into days. With 57599
// stored and 57600 now, the days are 0 and 1, so the new time is written. A stored text without a
// number reads as 0.
void LoginScene::recordLoginDay() {
    GameConfig* config = GameConfig::getInstance();
    const int64_t stored = std::atoll(config->getSaveLastLoginDay().c_str());
    const int64_t now = GameClock::nowSeconds();
    if (!isNewLoginDay(stored, now)) return;
    const std::string text = std::to_string(now);
    // The configuration is updated even when there is no save store; the save gets the same text
    // and is flushed at once.
    config->setSaveLastLoginDay(text);
    if (GameData* save = GameData::getInstance()) {
        save->setStringForKey(kLastLoginKey, text);
        save->flush();
    }
}

void LoginScene::onExit() { Layer::onExit(); }

// Order 10 lies over the menu buttons, yet under the repair notice (50) and the logo (999).
void LoginScene::openSettings() { addChild(SetingLayer::create(), 10); }

void LoginScene::updateBySeconds(float elapsed) { GameMusicTools::getInstance()->SoundEffectControl(elapsed); }
