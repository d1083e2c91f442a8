/*
 * Builds a pop-up from a layout file and rewrites its time label on each update. init() loads the
 * layout, wires the closing buttons and reads the last play time; update() then works out the time
 * left from that value and the game clock. Missing buttons or labels are tolerated, while a
 * missing layout makes init() fail.
 */
#include "screens/dialogs/WaitDialog.h"

#include <algorithm>
#include <cstdio>

#include "app/ButtonListenerAction.h"
#include "app/GameClock.h"
#include "battle/bonus/BarrierLayer.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/main/FishFromVideo.h"
#include "services/GameSounds.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

using namespace engine;

namespace {
const char* const kClick = GameSounds::kButtonClick;
}

WaitDialog* WaitDialog::create() { return createAutoreleased<WaitDialog>(); }

bool WaitDialog::init() {
    if (!Layer::init()) return false;
    setName("WaitDialog");  // the hub opens one at a time
    m_root = ui::LayoutLoader::createNode(kLayout);
    if (!m_root) {
        log("WaitDialog: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(BarrierLayer::create(), -1);  // dims what is under the dialog
    addChild(m_root, 10);
    LocaleManager::getInstance()->translateUIContent("WaitDialog", m_root, nullptr);
    DialogAction::openDialog(m_root);

    // closing takes the whole dialog away, backdrop and countdown included
    for (const char* name : {"b_1", "b_2"}) {
        if (auto* button = ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, name))
            ButtonListenerAction(button, [this] { DialogAction::closeDialog(this); }, kClick);
        else
            log("WaitDialog: no button %s", name);
    }
    if (auto* first = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_root, "bm_1"))
        first->setString(GameText::getInstance()->getText(3001));
    if (auto* second = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_root, "bm_2"))
        second->setString(GameText::getInstance()->getText(3002));
    m_hundredths = 0;
    // Read once here, so a later change of the stored time does not reach a dialog that is already
    // open.
    m_lastPlay = FishFromVideo::getInstance()->getLastPlayTime();
    m_countdown = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(m_root, "bm_3");
    if (!m_countdown) log("WaitDialog: no countdown label bm_3");
    scheduleUpdate();
    return true;
}

// Minutes are not wrapped at an hour, and single digits get a leading zero: 1745 seconds with 7
// hundredths give "29:05:07".
std::string WaitDialog::formatCountdown(int64_t secondsLeft, int hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(secondsLeft / 60),
                  static_cast<int>(secondsLeft % 60), hundredths);
    return text;
}

void WaitDialog::update(float dt) {
    // Counts frame time independently of the clock and wraps below 100: 99 plus a frame of 0.02 s
    // makes 101, shown as 01.
    m_hundredths = static_cast<int>(static_cast<float>(m_hundredths) + dt * 100.f) % 100;
    // Clamped at zero once the wait is over: a video finished 100 s ago leaves 1700, one finished
    // 2000 s ago leaves 0.
    const int64_t left = std::max<int64_t>(0, m_lastPlay + kCoolDownSeconds - GameClock::nowSeconds());
    if (m_countdown) m_countdown->setString(formatCountdown(left, m_hundredths));
}

std::string WaitDialog::getCountdownText() const { return m_countdown ? m_countdown->getString() : std::string(); }
