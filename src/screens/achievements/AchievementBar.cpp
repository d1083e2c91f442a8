/*
 * Shows the current achievement of one ladder and lets the player claim it. init finds the widgets
 * in the layout and updateUi fills them from AchievementManage. claim asks the manager for the
 * reward and then calls updateUi again, which picks up the next rung. The row does not touch the
 * list itself: it sends the layer a message to move or remove it. Widgets missing from the layout
 * are skipped, so each pointer is tested before use.
 */
#include "screens/achievements/AchievementBar.h"

#include <algorithm>
#include <cstdio>

#include "app/NodeMsg.h"
#include "app/TextFit.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/achievements/AchievementManage.h"
#include "screens/dialogs/ScreenUi.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;
using screenui::seek;

namespace {
const char* const kClick = GameSounds::kButtonClick;
}  // namespace

AchievementBar* AchievementBar::create(Achievement::TYPE type) {
    auto* bar = new AchievementBar();
    if (bar->init(type)) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool AchievementBar::init(Achievement::TYPE type) {
    if (!ui::Layout::init()) return false;
    // Asked before the layout is loaded, so a finished ladder makes create return null without
    // building anything.
    Achievement* a = AchievementManage::getInstance()->getCurAchievement(type);
    if (!a) return false;
    m_type = a->getType();

    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        log("AchievementBar: %s cannot be loaded", kLayout);
        return false;
    }
    const Size size = root->getContentSize();
    setContentSize(Size(size.width, size.height + 10.f));
    addChild(root);

    m_description = seek<ui::TextBMFont>(root, "t_ms");
    // Kept so that every later fit is given the layout's scale, not one left by an earlier fit.
    if (m_description) m_descriptionScale = m_description->getScale();
    m_gold = seek<ui::TextBMFont>(root, "bf_jb");
    m_fish = seek<ui::TextBMFont>(root, "bf_yb");
    m_icon = seek<ui::ImageView>(root, "achievementIcon");
    m_claim = seek<ui::Button>(root, "b_lq");
    if (Node* stage = seek(root, "s_jd")) {
        m_progress = seek<ui::LoadingBar>(stage, "lb_jd");
        m_progressText = seek<ui::TextBMFont>(stage, "bf_jd");
    }
    for (int i = 0; i < 6; ++i) m_stars[i] = seek(root, "star_" + std::to_string(i + 1));

    if (m_icon) m_icon->loadTexture("res/achievement/achievementIcon" + std::to_string(m_type) + ".png");
    if (m_claim)
        m_claim->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType t) {
            // Other touch events also arrive here; acting only on the end gives one claim per tap.
            if (t != ui::Widget::TouchEventType::ENDED) return;
            GameMusicTools::getInstance()->playSoundEffect(kClick, 0, false, 0.1f);
            claim();
        });
    // Must follow the widget searches above, as it writes to what they found.
    updateUi();
    return true;
}

void AchievementBar::claim() {
    // a finished ladder's row leaves the list inside its own button's
    // touch: it lives on until the end of the frame
    retain();
    autorelease();
    AchievementManage* manage = AchievementManage::getInstance();
    // The current achievement may be null here; getReward then returns false. The message and the
    // update below follow whether or not anything was paid.
    manage->getReward(manage->getCurAchievement(static_cast<Achievement::TYPE>(m_type)));
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    updateUi();
}

void AchievementBar::updateUi() {
    Achievement* a = AchievementManage::getInstance()->getCurAchievement(static_cast<Achievement::TYPE>(m_type));
    if (!a) {
        // The layer takes this row out of its list during the message, so nothing more is done
        // with the row afterwards.
        NodeMsg::sendMsg("AchievementLayer", NodeMsg::AchievementRemoved, 0, this);
        return;
    }
    // Every update after the first moves the row to the end of the list, so this method is more
    // than a plain refresh. The first one runs inside init, before the row is in the list.
    if (!m_firstUpdate) NodeMsg::sendMsg("AchievementLayer", NodeMsg::AchievementToEnd, 0, this);
    m_firstUpdate = false;

    if (m_gold) m_gold->setString(std::to_string(a->getGold()));
    if (m_fish) m_fish->setString(std::to_string(a->getFish()));
    for (Node* star : m_stars)
        if (star) star->setVisible(false);
    const bool claimable = a->isGetReward();
    if (m_claim) m_claim->setVisible(claimable);

    // the progress of the stage being worked on
    const int target = a->getTargetNum();
    // Progress beyond the target is not shown: 120 of 100 counts as 100.
    int v = std::min(a->getCurNum(), target);
    int d = target;
    const std::vector<int>& stages = a->getVecIntStar();
    // Turns total progress into progress within one stage. With stages 20, 30, 50 and v = 35, the
    // first stage is passed (before = 20), then 20 + 30 >= 35 stops at k = 1 with v = 15 and d =
    // 30, shown as "15/30" and a half-full bar.
    if (!stages.empty()) {
        int k = 0;
        int before = 0;
        bool found = false;
        for (; k < 3 && k < static_cast<int>(stages.size()); ++k) {
            // A stage just filled is still the one shown: v = 20 gives "20/20", not "0/30".
            if (before + stages[k] >= v) {
                v -= before;
                d = stages[k];
                found = true;
                break;
            }
            before += stages[k];
        }
        // Reached when v exceeds the sum of the first three stages. v and d then still hold the
        // overall progress and target.
        if (!found) {
            log("void AchievementBar::updateUi()  ==========  config err!!!!!!!!!!!!!!!!");
            k = 2;
        }
        // A full stage counts as completed, so v = 20 above gives 1 and shows star_1 to star_4. A
        // claimable achievement shows no stars, as all were hidden earlier.
        const int completed = k + (v == d ? 1 : 0);
        if (!claimable)
            for (int i = 0; i < completed + 3 && i < 6; ++i)
                if (m_stars[i]) m_stars[i]->setVisible(true);
    }
    // a zero target is met from the start: a full bar, never a division by 0
    if (m_progress) m_progress->setPercent(d > 0 ? static_cast<float>(v) * 100.f / static_cast<float>(d) : 100.f);
    char text[32];
    // Two ints of up to 11 characters, the slash and the end mark need 24 bytes at most.
    std::snprintf(text, sizeof text, "%d/%d", v, d);
    if (m_progressText) m_progressText->setString(text);

    if (m_description) {
        std::string caption = GameText::getInstance()->getText(a->getDescription());
        const size_t at = caption.find("%d");
        // The number put in is the stage's size, 30 in the example, not the whole target. Text
        // without "%d" is shown as it is.
        if (at != std::string::npos) caption.replace(at, 2, std::to_string(d));
        m_description->setString(caption);
        // between the icon and the stars of the ladder
        fitTextWidth(m_description, kDescriptionWidth, m_descriptionScale);
    }
}
