/*
 * Plays a level-up as a bar that fills frame by frame. Creation compares the experience with the
 * next level's need and gives no dialog when nothing is completed; otherwise it loads the layout,
 * starts the sparkles and schedules the update. Each update moves the bar, and crossing the need
 * raises the shown level and fetches a new need. When nothing is left to animate, or no further
 * level exists, the update stops and a timed close begins.
 */
#include "screens/dialogs/RoleUpLvDialog.h"

#include <cstdio>
#include <cstdlib>

#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/dialogs/DialogFont.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

using namespace engine;

RoleUpLvDialog* RoleUpLvDialog::create(int gainedExperience) {
    auto* dialog = new RoleUpLvDialog();
    if (dialog->init(gainedExperience)) {
        dialog->autorelease();
        return dialog;
    }
    dialog->release();
    return nullptr;
}

bool RoleUpLvDialog::init(int gain) {
    if (!Layer::init()) return false;
    GameConfig* config = GameConfig::getInstance();
    m_shownLevel = config->getCurrentLevel();
    // atoi gives 0 for text that holds no number, so the bar then starts empty.
    m_shownExp = static_cast<float>(std::atoi(GameData::getInstance()->getStringForKey(kShownExpKey).c_str()));
    m_need = static_cast<float>(config->getNextLevelExp(m_shownLevel + 1));
    // The distance from the bar's saved place to the new total. With 30 saved, 50 current, a gain
    // of 60 and a need of 100 it is 80; 30 + 80 = 110 reaches the need, so the dialog opens.
    m_toAnimate = static_cast<float>(config->getCurrentExp()) - m_shownExp + static_cast<float>(gain);
    // no level completed, or no level left to reach: no dialog
    if (m_need > m_shownExp + m_toAnimate) return false;
    // A need of about zero passes the check above, so it is caught here, before it could be used
    // as a divisor for the bar.
    if (m_need < 0.001f) {
        log("RoleUpLvDialog: level %d has no next level; no dialog", m_shownLevel);
        return false;
    }

    // the backdrop sits under the dialog's own listener, which closes on any
    // touch's end
    addChild(BarrierLayer::create(), -1);
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*) { return true; };
    swallow->onTouchEnded = [this](Touch*) {
        if (getParent()) removeFromParent();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    m_root = ui::LayoutLoader::createNode(kLayout);
    if (!m_root) {
        log("RoleUpLvDialog: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(m_root);
    LocaleManager::getInstance()->translateUIContent("RoleUpLvDialog", m_root, nullptr);
    // 3600 degrees in 40 seconds is 90 degrees a second, ten full turns, after which the light
    // stands still.
    if (Node* light = ui::LayoutLoader::seekNodeByName(m_root, "light_1"))
        light->runAction(RotateBy::create(40.f, 3600.f));

    if (auto* placeholder = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_root, "bf_ms")) {
        placeholder->setVisible(false);
        // The layout's label only marks the spot: the new one copies its position, anchor and
        // scale and joins the same parent. It stays hidden until a level is completed.
        m_message = DialogFont::create("", TextHAlignment::Center, 400);
        m_message->setPosition(placeholder->getPosition());
        m_message->setAnchorPoint(placeholder->getAnchorPoint());
        m_message->setScaleX(placeholder->getScaleX());
        m_message->setScaleY(placeholder->getScaleY());
        m_message->setVisible(false);
        placeholder->getParent()->addChild(m_message);
    } else {
        log("RoleUpLvDialog: no message label bf_ms");
    }

    // Any of these may be null when the layout lacks the node; their later uses check for that.
    m_bar = ui::LayoutLoader::seekNodeByName<ui::LoadingBar>(m_root, "lb_jy");
    m_expText = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_root, "bf_jy");
    m_levelDigits = ui::LayoutLoader::seekNodeByName<ui::TextAtlas>(m_root, "bf_dj");
    for (int i = 0; i < 3; ++i) {
        auto* sparkle = dynamic_cast<Sprite*>(ui::LayoutLoader::seekNodeByTag(m_root, kSparkleTag + i));
        m_sparkles[i] = sparkle;
        if (!sparkle) continue;
        sparkle->setOpacity(0);
        // The two waits add up to 0.8 s for each sparkle, so all three share a 1.2 s cycle while
        // lighting up 0.2 s apart. The first waits 0.2 s and 0.6 s, the last 0.6 s and 0.2 s.
        sparkle->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.2f * static_cast<float>(i + 1)), engine::FadeIn::create(0.2f),
            DelayTime::create(0.2f * static_cast<float>(3 - i)), engine::FadeOut::create(0.2f))));
    }

    m_animating = true;
    setLvText();
    scheduleUpdate();
    DialogAction::openDialog(this);
    return true;
}

void RoleUpLvDialog::setLvText() {
    if (m_levelDigits) m_levelDigits->setString(std::to_string(m_shownLevel));
}

void RoleUpLvDialog::update(float dt) { setLBPercent(dt); }

void RoleUpLvDialog::setLBPercent(float dt) {
    if (!m_animating) return;
    // With a need of 100 and a frame of 0.016 s the bar gains 1.6.
    const float step = m_need * dt;  // a whole level's need per second
    m_shownExp += step;
    m_toAnimate -= step;

    if (m_shownExp >= m_need) {
        m_shownExp -= m_need;
        m_toAnimate -= m_shownExp;
        if (GameData* save = GameData::getInstance()) {
            save->setStringForKey(kShownExpKey, std::to_string(static_cast<int>(m_toAnimate)));
            save->flush();
        }
        ++m_shownLevel;
        // The level was just raised, so this asks for the one after it; a result near zero ends
        // the animation below.
        m_need = static_cast<float>(GameConfig::getInstance()->getNextLevelExp(m_shownLevel + 1));
        setLvText();
        if (m_message) {
            m_message->setString(LocaleManager::formatOne(GameText::getInstance()->getText(kMessageTextId),
                                                          std::to_string(m_shownLevel)));
            m_message->setVisible(true);
        }
    }

    // The text and bar below are still written in this last frame.
    if (m_toAnimate <= 0.f || m_need < 0.001f) finish();

    if (m_expText) {
        char text[48];
        std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(m_shownExp), static_cast<int>(m_need));
        m_expText->setString(text);
    }
    // Without a further level the bar keeps its last percentage, as dividing by the need would
    // fail.
    if (m_bar && m_need >= 0.001f) m_bar->setPercent(m_shownExp * 100.f / m_need);
}

void RoleUpLvDialog::finish() {
    m_animating = false;
    unscheduleUpdate();
    for (Sprite* sparkle : m_sparkles) {
        if (!sparkle) continue;
        sparkle->stopAllActions();
        // Stopping may catch a sparkle half faded, so each is left fully lit.
        sparkle->setOpacity(255);
    }
    runAction(Sequence::create(DelayTime::create(1.f), CallFunc::create([this] { DialogAction::closeDialog(this); })));
}
