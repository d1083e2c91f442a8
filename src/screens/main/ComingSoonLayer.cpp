/*
 * Shows a dimmed placeholder dialog whose title is chosen by the caller's text id. init() builds
 * the barrier and the layout, fills in the texts it finds and opens the panel with an animation.
 * Both buttons lead to close(), which hands the whole layer to DialogAction once.
 */
#include "screens/main/ComingSoonLayer.h"

#include "app/ButtonListenerAction.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "battle/bonus/BarrierLayer.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/main/ScreenTexts.h"

using namespace engine;

namespace {
const char* const kClickSound = "music/button_click.mp3";
}

ComingSoonLayer* ComingSoonLayer::create(int screenTextId) { return createAutoreleased<ComingSoonLayer>(screenTextId); }

bool ComingSoonLayer::init(int screenTextId) {
    if (!Layer::init()) return false;
    m_screenTextId = screenTextId;
    setName("ComingSoonLayer");
    // Depth -1 places the barrier under the layout, so the dialog's own buttons stay above it.
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    Node* root = ui::LayoutLoader::createNode("cbcsb/ComingSoonLayer.csb");
    if (!root) {
        log("ComingSoonLayer: no layout; the layer only dims the screen");
        // A missing layout still counts as success, so create() hands back a layer that holds just
        // the barrier.
        return true;
    }
    root->setName("ComingSoonLayerCsb");
    addChild(root);
    if (auto* title = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "soon_title"))
        title->setString(ScreenTexts::get(screenTextId));
    if (auto* subtitle = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "soon_subtitle"))
        subtitle->setString(ScreenTexts::get(ScreenTexts::SoonTitle));
    if (auto* message = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "soon_text"))
        message->setString(ScreenTexts::get(ScreenTexts::SoonMessage));
    for (const char* name : {"btn_ok", "btn_close"}) {
        auto* button = ui::LayoutLoader::seekNodeByName<ui::Button>(root, name);
        // A layout may lack either button; the other is still wired. The caption is set on btn_ok
        // alone, so btn_close keeps what the layout gives it.
        if (!button) continue;
        if (std::string(name) == "btn_ok") button->setTitleText(ScreenTexts::get(ScreenTexts::Ok));
        ButtonListenerAction(button, [this] { close(); }, kClickSound);
    }
    if (Node* panel = root->getChildByName("soon_panel")) DialogAction::openDialog(panel);
    return true;
}

// The flag lets the closing animation start once, although two buttons lead here and a second tap
// can arrive while it runs. It is never reset, as the layer is not opened again.
void ComingSoonLayer::close() {
    if (m_closing) return;
    m_closing = true;
    DialogAction::closeDialog(this);
}
