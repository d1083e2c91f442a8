/*
 * Builds the prompt from its layout and gives it two ways out. init() dresses the layout for the
 * kind and wires OK to close() and the second button to openCure(), which may put another screen
 * on the prompt's parent before it closes too. Layout parts that are not found are skipped one by
 * one. m_closing is shared by both exits, so only the first press counts.
 */
#include "screens/store/PromptLayer.h"

#include <algorithm>

#include "app/ButtonListenerAction.h"
#include "battle/bonus/BarrierLayer.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/main/ScreenTexts.h"
#include "screens/store/StoreLayer.h"
#include "screens/weapons/WeaponLayer.h"
#include "services/GameSounds.h"

using namespace engine;

PromptLayer* PromptLayer::create(int kind, const std::string& text) {
    return createAutoreleased<PromptLayer>(kind, text);
}

std::string PromptLayer::iconOf(int kind) {
    switch (kind) {
        case Fish:
            return "res/ResourceShow/icon_fish.png";
        case Mint:
            return "res/ResourceShow/icon_mint.png";
        case Weapon:
            return "res/GameMainScene/wuqi_bt.png";
        case Notice:
            return "res/lock.png";
        default:
            return "res/ResourceShow/icon_gold.png";
    }
}

bool PromptLayer::init(int kind, const std::string& text) {
    if (!Layer::init()) return false;
    m_kind = kind;
    m_text = text;
    setName("PromptLayer");
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    Node* root = ui::LayoutLoader::createNode("cbcsb/PromptLayer.csb");
    if (!root) {
        log("PromptLayer: no layout; the prompt only dims the screen");
        return true;
    }
    addChild(root);
    if (auto* icon = ui::LayoutLoader::seekNodeByName<ui::ImageView>(root, "prompt_icon")) {
        icon->loadTexture(iconOf(kind));
        // every kind's picture as big as the head band holds
        const Size size = icon->getContentSize();
        // A 180 by 120 picture gets 90 / 180 = 0.5. A 40 by 40 one would need 2.25 and stops at
        // 1.5, so it shows 60 points wide. An empty picture keeps its scale, which avoids dividing
        // by 0.
        const float longest = std::max(size.width, size.height);
        if (longest > 0.f) icon->setScale(std::min(1.5f, kIconSide / longest));
    }
    if (auto* label = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "prompt_text")) label->setString(text);
    if (auto* ok = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "prompt_ok")) {
        ok->setTitleText(ScreenTexts::get(ScreenTexts::Ok));
        ButtonListenerAction(ok, [this] { close(); }, GameSounds::kButtonClick);
    }
    // the second button leads to what cures the lack
    static const char* const kCures[] = {"res/PromptLayer/buycoin.png", "res/PromptLayer/buyfish.png",
                                         "res/PromptLayer/buymint.png", "res/PromptLayer/wearweapon.png"};
    // The kind indexes kCures, so the range check also guards the array, and the array must keep
    // the order of Kind. Notice has no cure and leaves the second button as the layout has it.
    if (kind >= Gold && kind <= Weapon) {
        if (auto* go = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "Button_2")) {
            go->loadTextureNormal(kCures[kind]);
            go->setVisible(true);
            if (Node* ok = ui::LayoutLoader::seekNodeByName(root, "prompt_ok")) ok->setPositionX(150.f);
            go->setPositionX(410.f);
            ButtonListenerAction(go, [this] { openCure(); }, GameSounds::kButtonClick);
        }
    }
    // The opening runs on the panel alone, so the barrier takes no part in it; close() hands over
    // the whole layer.
    if (Node* panel = root->getChildByName("prompt_panel")) DialogAction::openDialog(panel);
    return true;
}

void PromptLayer::openCure() {
    if (m_closing) return;
    Node* parent = getParent();
    // a store already open is where the player came from
    if (!StoreLayer::s_instance && parent) {
        // The kind doubles as the store's page number, so Gold, Fish and Mint must match the first
        // three pages. The new screen hangs on the parent, not on the prompt, and so outlives it.
        Node* cure = nullptr;
        if (m_kind == Weapon) cure = WeaponLayer::create(false);
        else if (m_kind >= Gold && m_kind <= Mint) cure = StoreLayer::create(m_kind, false);
        if (cure) parent->addChild(cure, 3);
    }
    close();
}

void PromptLayer::close() {
    if (m_closing) return;
    m_closing = true;
    DialogAction::closeDialog(this);
}
