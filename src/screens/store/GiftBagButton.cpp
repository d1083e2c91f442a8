/*
 * Builds the hub button of one gift offer and opens that offer's dialog when pressed. init fails
 * for an unknown or already taken offer, so create's result needs a null check.
 */
#include "screens/store/GiftBagButton.h"

#include "app/ButtonListenerAction.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "screens/main/ButtonArmature.h"
#include "screens/store/GiftBagLayer.h"
#include "screens/store/GiftBagManage.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;

namespace {
const char* const kPicture = "res/btn_tm_hd.png";
}

GiftBagButton* GiftBagButton::create(int sid) { return createAutoreleased<GiftBagButton>(sid); }

bool GiftBagButton::init(int sid) {
    if (!Button::init(kPicture, kPicture, kPicture, ui::TextureResType::LOCAL)) return false;
    GiftBag* bag = GiftBagManage::getInstance()->getGiftBag(sid);
    if (!bag || !bag->isExist()) return false;
    m_sid = sid;
    setName("gift_bt" + std::to_string(sid));
    // The caption's text id is 5000 plus the offer id: offer 2 uses 5002.
    ButtonArmature(this, GameText::getInstance()->getText(5000 + sid), bag->getIcon(), false);
    ButtonListenerAction(this, [sid] {
        Scene* scene = Director::getInstance()->getRunningScene();
        // The lookup by node name keeps a second press from stacking another dialog.
        if (!scene || scene->getChildByName("GiftBagLayer")) return;
        if (GiftBagLayer* dialog = GiftBagLayer::create(sid)) scene->addChild(dialog);
    }, GameSounds::kButtonClick);
    return true;
}
