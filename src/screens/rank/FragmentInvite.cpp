/*
 * Builds the invite page from a layout file and turns clicks on its two buttons into calls on
 * StoreData. Both buttons share one handler, which tells them apart by node name and acts only
 * while the page is not marked invalid.
 */
#include "screens/rank/FragmentInvite.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

FragmentInvite* FragmentInvite::create(Size size) { return createAutoreleased<FragmentInvite>(size); }

bool FragmentInvite::init(Size size) {
    if (!RankFragment::init(size)) return false;
    setName("FragmentInvite");
    rankId = Invite;
    // Until this flag is cleared, a click plays the sound and does nothing more.
    fragInvalid = true;
    Node* layout = ui::LayoutLoader::createNode("csb/Fragment_Invite.csb");
    if (!layout) {
        log("FragmentInvite: no csb/Fragment_Invite.csb; the page stays empty");
        // Returning true keeps the page alive without its buttons, so the panel can still place it
        // and switch to it.
        return true;
    }
    layout->setContentSize(size);
    Node* panel = ui::LayoutLoader::seekNodeByName(layout, "Panel_friend");
    for (const char* name : {"Button_connect_facebook", "Button_invite_facebook"}) {
        auto* button = panel ? ui::LayoutLoader::seekNodeByName<ui::Button>(panel, name) : nullptr;
        if (button)
            button->addClickEventListener([this](Ref* sender) { InviteButtonClick(sender); });
        else
            log("FragmentInvite: no button %s in Panel_friend", name);
    }
    addChild(layout, 1);
    LocaleManager::getInstance()->translateUIContent("GameRankLayer_invite", layout, nullptr);
    return true;
}

void FragmentInvite::InviteButtonClick(Ref* sender) {
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    if (fragInvalid) return;
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    // These names must match the ones given listeners in init(); another name falls through
    // without effect.
    if (node->getName() == "Button_invite_facebook")
        StoreData::getInstance()->appInvite();
    else if (node->getName() == "Button_connect_facebook")
        StoreData::getInstance()->login("facebook");
}
