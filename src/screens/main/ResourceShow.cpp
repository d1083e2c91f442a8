/*
 * Shows the purse and runs the mint timer. On creation the saved time pair is loaded from
 * GameConfig, caught up with the clock and written back if it changed; from then on a one-second
 * schedule ticks it, adds the mints that fell due to GameConfig and refreshes the labels.
 * GameConfig holds the amounts, while m_timer is this bar's working copy of the pair, saved on a
 * grant, on a start or stop, and on leaving. The shop buttons open the store as a child of the
 * bar.
 */
#include "screens/main/ResourceShow.h"

#include <cstdio>
#include <cstdlib>

#include "app/GameClock.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/store/StoreLayer.h"
#include "screens/main/ScreenTexts.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
const char* const kClickSound = GameSounds::kButtonClick;
}

// Exactly 100000 still prints in full, while 100001 becomes "100.00K". Negative amounts take the
// plain branch.
std::string moneyToString(int n) {
    char buffer[64];
    if (n <= 100000)
        std::snprintf(buffer, sizeof buffer, "%d", n);
    else
        std::snprintf(buffer, sizeof buffer, "%.2fK", static_cast<double>(static_cast<float>(n) / 1000.f));
    return buffer;
}

std::string formatTime(int a, int b) {
    // Widened before subtracting, so two far-apart ints cannot overflow.
    long long d = std::llabs(static_cast<long long>(b) - a);
    std::string text;
    if (d >= 3600) {
        text += std::to_string(d / 3600) + ":";
        d %= 3600;
    }
    // The minutes are written even when zero, so the last number is always the seconds: 3725 gives
    // "1:", leaves 125, gives "2:" and ends as "1:2:5".
    if (d >= 60) {
        text += std::to_string(d / 60) + ":";
        d %= 60;
    } else {
        text += "0:";
    }
    return text + std::to_string(d);
}

std::string ConvertToString(int n) { return std::to_string(n); }

ResourceShow* ResourceShow::create() { return createAutoreleased<ResourceShow>(); }

bool ResourceShow::init() {
    if (!Layer::init()) return false;
    m_timer = MintRegen{};
    Node* root = ui::LayoutLoader::createNode("cbcsb/ResourceShow.csb");
    if (root) {
        addChild(root, 0);
        m_gold = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "gold_text");
        m_fish = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "fish_text");
        m_mint = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "giner_text");
        m_time = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "reTime");
        for (int page = 0; page <= 2; ++page) {
            auto* button = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "shop_bt" + std::to_string(page));
            if (!button) continue;
            button->addTouchEventListener(
                [this](Ref* sender, ui::Widget::TouchEventType type) { buttonHandle(static_cast<Node*>(sender), type); });
        }
    } else {
        log("ResourceShow: no layout; the bar keeps its timer without showing it");
    }
    // Scheduled outside the layout branch, so mints go on regenerating when the layout fails to
    // load.
    schedule([this](float dt) { updateBySeconds(dt); }, 1.0f, "updateBySeconds");
    // The catch-up comes before updateUi so that the mint label already counts what it granted.
    checkMintNum();
    updateUi();
    return true;
}

void ResourceShow::onEnter() { Layer::onEnter(); }

void ResourceShow::onExit() {
    saveTimer();
    Layer::onExit();
}

void ResourceShow::exeMsg(MsgType type, int, Node*) {
    if (type == ResourceChanged) updateUi();
}

void ResourceShow::updateUi() {
    GameConfig* config = GameConfig::getInstance();
    if (m_gold) m_gold->setString(moneyToString(config->getCurrentGold()));
    if (m_fish) m_fish->setString(moneyToString(config->getCurrentFish()));
    if (m_mint) m_mint->setString(moneyToString(config->getCurrentMint()));
    // At the cap the pair collapses to stopped, so the label changes at once instead of at the
    // next tick.
    if (config->getCurrentMint() > MintRegen::kCap - 1) {
        m_timer.begin = m_timer.end;
        showTimer();
    }
}

void ResourceShow::checkMintNum() {
    GameConfig* config = GameConfig::getInstance();
    m_timer.begin = config->getReGinerBeginTime();
    m_timer.end = config->getReGinerEndTime();
    const int64_t now = GameClock::nowSeconds();
    const int mint = config->getCurrentMint();
    const MintRegen before = m_timer;
    // Example: a saved pair of 1000 and 1720, looked at at 3200 with one mint held, earns 1 + 1480
    // / 720 = 3 mints. The next is due at 3880, 680 seconds away.
    const int granted = m_timer.catchUp(now, mint);
    if (granted > 0) config->changeAndSaveMintNum(granted);
    // The pair can change without a grant, for instance when a timer that never ran is started, so
    // the times are compared rather than the grant.
    if (before.begin != m_timer.begin || before.end != m_timer.end) saveTimer();
    showTimer();
}

void ResourceShow::updateBySeconds(float dt) {
    GameMusicTools::getInstance()->SoundEffectControl(dt);
    GameConfig* config = GameConfig::getInstance();
    const int mint = config->getCurrentMint();
    // Read before tick, which may start or stop the timer. A plain second of countdown is not
    // saved here; onExit stores where it got to.
    const bool wasStopped = m_timer.isStopped();
    const int granted = m_timer.tick(GameClock::nowSeconds(), mint);
    if (granted > 0) {
        config->changeAndSaveMintNum(granted);
        saveTimer();
        updateUi();
    } else if (wasStopped != m_timer.isStopped()) {
        saveTimer();
    }
    showTimer();
}

std::string ResourceShow::getTimerText() const { return m_timeText; }

void ResourceShow::showTimer() {
    if (m_timer.isStopped())
        m_timeText = GameConfig::getInstance()->getCurrentMint() > MintRegen::kCap - 1 ? "FULL" : "";
    else
        m_timeText = formatTime(0, static_cast<int>(m_timer.remaining()));
    if (m_time) m_time->setString(m_timeText);
}

void ResourceShow::saveTimer() {
    GameConfig::getInstance()->saveReGinerTime(static_cast<int>(m_timer.begin), static_cast<int>(m_timer.end));
}

void ResourceShow::buttonHandle(Node* sender, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || !sender) return;
    GameMusicTools::getInstance()->playSoundEffect(kClickSound, 0, false, 0.1f);
    // the store's page is the digit of the name
    const std::string name = sender->getName();
    // "shop_bt2" gives '2' - '0' = 2. A result outside 0 to 2 falls back to page 0.
    const int page = name.empty() ? 0 : name.back() - '0';
    if (getChildByName("StoreLayer")) return;
    if (StoreLayer* store = StoreLayer::create(page >= 0 && page <= 2 ? page : 0, false)) addChild(store, 5);
}
