/*
 * Shows one gift offer as a dialog and sells it. init fills the layout from the GiftBag: it
 * reveals the matching item and weapon nodes, collects them in m_shown, spreads them over the
 * contents area and sets them floating. The buy button runs its checks here and leaves payment and
 * delivery to GiftBag::useBag, and a successful purchase closes the dialog. m_closing is shared by
 * both buttons, so neither acts once closing has begun.
 */
#include "screens/store/GiftBagLayer.h"

#include <algorithm>
#include <random>

#include "app/ButtonListenerAction.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/main/ButtonArmature.h"
#include "screens/store/GiftBag.h"
#include "screens/store/GiftBagManage.h"
#include "screens/store/PromptLayer.h"
#include "services/GameSounds.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

using namespace engine;
using screenui::seek;

namespace {
const char* const kClick = GameSounds::kButtonClick;
constexpr int kAlreadyTaken = 5021;
constexpr int kNothingNew = 5020;

// The number is a text child with tag 100; a missing holder or label is passed over.
void setCount(Node* holder, int value) {
    Node* child = holder ? holder->getChildByTag(100) : nullptr;
    if (auto* label = dynamic_cast<ui::TextWidgetBase*>(child)) label->setString(std::to_string(value));
}
}  // namespace

GiftBagLayer* GiftBagLayer::create(int sid) { return createAutoreleased<GiftBagLayer>(sid); }

bool GiftBagLayer::init(int sid) {
    if (!Layer::init()) return false;
    m_bag = GiftBagManage::getInstance()->getGiftBag(sid);
    if (!m_bag) {
        log("GiftBagLayer: no gift bag %d", sid);
        return false;
    }
    // GiftBagButton looks for this name on the running scene before it opens a dialog, so the two
    // must stay the same.
    setName("GiftBagLayer");
    // a dialog: nothing under it takes a touch while it is open
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    m_root = ui::LayoutLoader::createNode("cbcsb/GiftBag.csb");
    if (!m_root) {
        log("GiftBagLayer: no layout \"cbcsb/GiftBag.csb\"; the dialog only dims the screen");
        return true;
    }
    m_root->setName("GiftBagCsb");
    addChild(m_root);

    if (Node* glow = seek(m_root, "n_1")) {
        // The animations are numbered in reverse of the offers: offer 1 plays lbjm3, offer 3 plays
        // lbjm1.
        const std::string name = "lbjm" + std::to_string(4 - sid) + "_Animation";
        if (Armature* armature = createScreenArmature(name)) {
            armature->setName(name);
            armature->getAnimation()->play("Animation1", -1, 1);
            glow->addChild(armature);
        }
    }
    if (auto* close = seek<ui::Button>(m_root, "b_gb")) ButtonListenerAction(close, [this] { onClickClose(); }, kClick);
    if (auto* buy = seek<ui::Button>(m_root, "b_get")) {
        if (auto* caption = seek<ui::TextWidgetBase>(buy, "get_text")) caption->setString(GameText::getInstance()->getText(1));
        ButtonListenerAction(buy, [this] { onClickBuy(); }, kClick);
    }
    if (Node* title = seek(m_root, "title_" + std::to_string(sid))) {
        // the lettered ribbon of the device's language
        LocaleManager::getInstance()->translateStatic(title, "res/giftBag", "title_" + std::to_string(sid) + ".png");
        title->setVisible(true);
    }

    for (const auto& [kind, count] : m_bag->getItems()) {
        Node* item = seek(m_root, "item_" + std::to_string(kind));
        // A kind without a node in the layout is not shown and takes no cell, though the purchase
        // still hands it out.
        if (!item) continue;
        item->setVisible(true);
        setCount(item, count);
        m_shown.push_back(item);
    }
    if (!m_bag->getWeapons().empty())
        if (auto* weapon = seek<Sprite>(m_root, "weapon")) {
            // Only the first weapon of the offer is pictured. If the table does not know it, the
            // sprite keeps the layout's own texture.
            if (WeaponData* data = GameConfig::getInstance()->getWeaponDataBySid(m_bag->getWeapons().front()))
                weapon->setTexture("game/weapon/" + data->getIconStyle());
            weapon->setVisible(true);
            // a weapon the player has already shows its "owned" mark
            if (Node* owned = weapon->getChildByName("weapon_owned"))
                owned->setVisible(GameConfig::getInstance()->checkWeaponIsHave(m_bag->getWeapons().front()));
            m_shown.push_back(weapon);
        }
    // The layout has to come before the floating, because the relative moves start from wherever
    // each node stands.
    layOutContents(seek(m_root, "p_items"));
    for (Node* node : m_shown) floatForever(node);

    if (m_bag->getNeedFish() != 0)
        if (Node* price = seek(m_root, "s_need")) {
            price->setVisible(true);
            setCount(price, m_bag->getNeedFish());
        }
    DialogAction::openDialog(this);
    return true;
}

void GiftBagLayer::layOutContents(Node* area) {
    // the contents share the area in rows of up to three (four when there
    // are more than six), the last row centred
    if (!area || m_shown.empty()) return;
    const int n = static_cast<int>(m_shown.size());
    // One to three contents fill a single row, four make two rows of two, five or six use three
    // columns and larger sets four.
    const int columns = n <= 3 ? n : (n == 4 ? 2 : (n <= 6 ? 3 : 4));
    // Division rounded up: 5 contents in 3 columns give (5 + 2) / 3 = 2 rows.
    const int rows = (n + columns - 1) / columns;
    const Size size = area->getContentSize();
    const float cellW = size.width / static_cast<float>(columns);
    // The cap of 200 keeps the rows together in a tall area, and top centres the whole block. For
    // 5 contents in an area of 600 by 500, cells are 200 by 200 and top is 250 + 200 = 450, so the
    // rows sit at y 350 and 150.
    const float cellH = std::min(size.height / static_cast<float>(rows), 200.f);
    const float top = size.height / 2.f + cellH * static_cast<float>(rows) / 2.f;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        // The last row may hold fewer, and left then centres it: with 2 left over in that 600-wide
        // area, left is (600 - 400) / 2 = 100 and they stand at x 200 and 400.
        const int inRow = std::min(columns, n - row * columns);
        const float left = (size.width - cellW * static_cast<float>(inRow)) / 2.f;
        Node* node = m_shown[static_cast<size_t>(i)];
        Vec2 at(left + cellW * (static_cast<float>(i % columns) + 0.5f), top - cellH * (static_cast<float>(row) + 0.5f));
        // The cell is computed in the area's coordinates; a node with another parent needs it in
        // that parent's space.
        if (node->getParent() != area) at = node->getParent()->convertToNodeSpace(area->convertToWorldSpace(at));
        node->setPosition(at);
    }
}

void GiftBagLayer::floatForever(Node* node) {
    // Each node gets its own duration of 2 to 3 seconds per direction, so the pictures bob out of
    // step. The reversed move brings it back to its start, so it does not wander from its cell.
    const float d = 2.f + std::uniform_real_distribution<float>(0.f, 1.f)(Director::getInstance()->getRandomEngine());
    MoveBy* up = MoveBy::create(d, Vec2(0.f, 20.f));
    node->runAction(RepeatForever::create(
        Sequence::create(EaseSineInOut::create(up), EaseSineInOut::create(up->reverse()))));
}

void GiftBagLayer::onClickClose() {
    // A second press during the closing would otherwise start closeDialog again.
    if (m_closing) return;
    m_closing = true;
    DialogAction::closeDialog(this);
}

void GiftBagLayer::onClickBuy() {
    if (m_closing || !m_bag) return;
    auto notice = [this](int text) {
        if (PromptLayer* prompt = PromptLayer::create(PromptLayer::Notice, GameText::getInstance()->getText(text)))
            addChild(prompt, 3);
    };
    // The order matters: both reasons to refuse are checked before useBag touches the fish, and
    // each has its own notice. A repeated offer always passes the first check.
    if (!m_bag->isExist()) {
        notice(kAlreadyTaken);
        return;
    }
    if (!m_bag->givesSomething()) {
        log("GiftBagLayer: offer %d holds nothing the player lacks; nothing is taken", m_bag->getsid());
        notice(kNothingNew);
        return;
    }
    // When the fish do not suffice, useBag opens the fish prompt itself and returns false, and
    // this dialog stays open.
    if (m_bag->useBag()) onClickClose();
}
