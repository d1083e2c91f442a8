/*
 * Shows an offer during battle that trades a quantity of an item for one more use of a skill.
 * create accepts only the skills that have an offer, init builds the layout and wires its buttons
 * to one handler, and that handler picks the action by button name. While the layer is in the
 * scene it listens for item changes and rereads both counts from GameConfig, which holds the real
 * values. Closing shrinks the layout, then resumes sound, removes the layer and sets the battle
 * back to Playing.
 */
#include "battle/skills/GameSkillExchangeLayer.h"

#include <cstdio>

#include "battle/BattleWorld.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/LocaleManager.h"

using namespace engine;
using engine::ui::LayoutLoader;

namespace {
constexpr const char* kPictures = "res/Skillexchange";

std::string number(int n) {
    // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11 plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

void setText(Node* root, const char* name, const std::string& text) {
    // A label absent from the layout is logged and skipped, so the rest of the offer is still
    // built.
    if (auto* label = LayoutLoader::seekNodeByName<ui::TextBMFont>(root, name))
        label->setString(text);
    else
        log("GameSkillExchangeLayer: no \"%s\" in %s", name, GameSkillExchangeLayer::kLayout);
}

// A sheet's frame of that name, else the picture of the offer's folder.
void showPicture(Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        sprite->setSpriteFrame(name);
    else
        sprite->setTexture(std::string(kPictures) + "/" + name);
}
}  // namespace

GameSkillExchangeLayer::GameSkillExchangeLayer() = default;

// Repeats the removal done in onExit, so the notifier is not left with an entry for this layer
// after it is destroyed.
GameSkillExchangeLayer::~GameSkillExchangeLayer() { GameItemNotification::getInstance()->removeItemDelegate(kName); }

GameSkillExchangeLayer* GameSkillExchangeLayer::create(SkillInfo::SkillType type) {
    // Callers must be ready for null: any other skill type is refused here, before a layer is
    // built.
    if (type != SkillInfo::SkillBomb && type != SkillInfo::SkillFreeze && type != SkillInfo::SkillShield) {
        log("GameSkillExchangeLayer: no offer for skill %d", static_cast<int>(type));
        return nullptr;
    }
    return createAutoreleased<GameSkillExchangeLayer>(type);
}

bool GameSkillExchangeLayer::init(SkillInfo::SkillType type) {
    if (!Layer::init()) return false;
    setName(kName);
    m_skillType = type;
    addChild(BarrierLayer::create(), 0);
    Node* root = LayoutLoader::createNode(kLayout);
    if (!root) {
        log("GameSkillExchangeLayer: %s cannot be loaded", kLayout);
        // An empty node stands in for a layout that failed to load, so the positioning and lookups
        // below still have a root to work on.
        root = Node::create();
    }
    m_root = root;
    root->setName(kRootName);
    root->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size win = Director::getInstance()->getWinSize();
    root->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(root, 1);

    const SkillInfo& skill = GameConfig::getInstance()->getSkillByType(type);
    setText(root, "BitmapFontLabel_left", number(skill.price));
    setText(root, "BitmapFontLabel_right", "1");
    m_fishLabel = LayoutLoader::seekNodeByName<ui::TextBMFont>(root, "BitmapFontLabel_fish_number");
    m_skillNumLabel = LayoutLoader::seekNodeByName<ui::TextBMFont>(root, "BitmapFontLabel_skill_number");
    // Missing count labels are tolerated because freshUI tests each pointer before writing to it.
    if (!m_fishLabel || !m_skillNumLabel) log("GameSkillExchangeLayer: a count label is missing from %s", kLayout);
    // The type's integer value is part of the picture names, so a type with value 2 would look for
    // skillexchange_icon_skill_2.png. Renumbering the enum means renaming the pictures.
    const std::string kind = number(static_cast<int>(type));
    auto* icon = LayoutLoader::seekNodeByName<Sprite>(root, "skillexchange_icon_skill");
    showPicture(icon, "skillexchange_icon_skill_" + kind + ".png");
    auto* label = LayoutLoader::seekNodeByName<Sprite>(root, "skillexchange_label_skill");
    showPicture(label, "skillexchange_label_skill_" + kind + ".png");

    LocaleManager* locale = LocaleManager::getInstance();
    locale->translateStatic(LayoutLoader::seekNodeByName(root, "Button_exchange"), kPictures, "skillexchange_btn_exhange.png");
    locale->translateStatic(LayoutLoader::seekNodeByName(root, "skillexchange_bg_24"), kPictures, "skillexchange_bg.png");
    locale->translateStatic(label, kPictures, "skillexchange_label_skill_" + kind + ".png");
    locale->translateUIContent(kRootName, root, nullptr);

    // These names must match the ones compared in skillButtonClickListener, which identifies a
    // button by its node name alone.
    for (const char* name : {"Button_close", "Button_exchange", "skillexchange_fish_buy_btn"}) {
        auto* button = LayoutLoader::seekNodeByName<ui::Button>(root, name);
        if (!button) {
            log("GameSkillExchangeLayer: no \"%s\" in %s", name, kLayout);
            continue;
        }
        button->addClickEventListener([this, button](Ref*) { skillButtonClickListener(button); });
    }
    freshUI();
    return true;
}

void GameSkillExchangeLayer::onEnter() {
    Layer::onEnter();
    // Registration follows the layer's time in the scene, and onExit removes it under the same
    // name.
    GameItemNotification::getInstance()->addItemDelegate(kName, this);
}

void GameSkillExchangeLayer::onExit() {
    GameItemNotification::getInstance()->removeItemDelegate(kName);
    Layer::onExit();
}

void GameSkillExchangeLayer::freshUI() {
    GameConfig* config = GameConfig::getInstance();
    if (m_fishLabel) m_fishLabel->setString(number(config->getGameItem(GameItems::Fish)));
    if (m_skillNumLabel) m_skillNumLabel->setString(number(config->getSkillByType(m_skillType).count));
}

// The changed item is ignored; rereading both counts is enough for any change.
void GameSkillExchangeLayer::itemChanged(const GameItem&) { freshUI(); }

void GameSkillExchangeLayer::skillButtonClickListener(Node* button) {
    if (!button) return;
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    const std::string& name = button->getName();
    if (name == "Button_close")
        closeOffer();
    else if (name == "Button_exchange")
        exchange();
    else if (name == "skillexchange_fish_buy_btn")
        openStore();
}

// The callback runs after the 0.1 second shrink, or immediately when there is no node to animate.
void GameSkillExchangeLayer::runCloseAmin(Node* node, std::function<void()> callback) {
    if (!node) {
        if (callback) callback();
        return;
    }
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 0.f), CallFunc::create(std::move(callback))));
}

void GameSkillExchangeLayer::closeOffer() {
    // The flag is not lowered again, so a second click during the shrink cannot run the closing
    // steps twice.
    if (m_closing) return;
    m_closing = true;
    // The callback holds this reference because removeFromParent may drop the last other one while
    // the callback is still running. The parent is read before the removal for the same reason of
    // order: afterwards there would be none to return to Playing.
    RefPtr<GameSkillExchangeLayer> keep(this);
    runCloseAmin(m_root.get(), [this, keep] {
        auto* battle = dynamic_cast<BattleWorld*>(getParent());
        if (!battle) return;
        GameMusicTools* music = GameMusicTools::getInstance();
        music->resumeAllEffect();
        music->resumeBGM();
        removeFromParent();
        battle->changeState(GameState::Playing);
    });
}

bool GameSkillExchangeLayer::exchange() {
    GameConfig* config = GameConfig::getInstance();
    // Copied by value, so the tag and price used for the payment are those checked here, even
    // after changeSkillNum has altered the config's entry.
    const SkillInfo skill = config->getSkillByType(m_skillType);
    // Holding exactly the price is enough: with a price of 30, 30 items buy the skill and leave 0,
    // while 29 lead to openStore and false.
    if (config->getGameItem(skill.tag) < skill.price) {
        openStore();
        return false;
    }
    // The skill is granted and stored before the payment is taken, so a refused grant returns
    // without costing anything.
    if (!config->changeSkillNum(m_skillType, 1)) return false;
    config->storeSkillNum();
    // the payment tells every item observer: the labels (and the battle's badges) refresh
    config->addGameItem(skill.tag, -skill.price);
    // Covers a call made while the layer is not registered as an item delegate, when the payment's
    // notification would not reach it.
    freshUI();
    return true;
}

void GameSkillExchangeLayer::openStore() {
    // the store is a screen of the main scene; in battle the offer only says so
    log("GameSkillExchangeLayer: not enough to buy skill %d; no store in this battle", static_cast<int>(m_skillType));
}
