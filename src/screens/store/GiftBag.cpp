/*
 * Sells one offer: useBag takes the fish, then onSucceed hands out the contents, stores the taken
 * mark and informs the screens. That mark, read back by isExist, is what stops a second purchase
 * of an offer that does not repeat.
 */
#include "screens/store/GiftBag.h"

#include "app/NodeMsg.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "screens/store/PromptLayer.h"
#include "services/GameText.h"

using namespace engine;

std::string GiftBag::saveKey() const { return std::string(SaveKeys::GiftBagPrefix) + std::to_string(m_sid); }

bool GiftBag::isExist() const {
    if (m_repeated) return true;
    return GameConfig::getIntegerForKey(GameData::getInstance(), saveKey().c_str()) == 0;
}

bool GiftBag::givesSomething() const {
    if (!m_items.empty()) return true;
    // A weapon counts only if the weapon table knows it and the player lacks it; an empty bag
    // gives false. useBag does not ask this, so the caller has to check before paying.
    GameConfig* config = GameConfig::getInstance();
    for (int sid : m_weapons)
        if (config->getWeaponDataBySid(sid) && !config->checkWeaponIsHave(sid)) return true;
    return false;
}

bool GiftBag::useBag() {
    if (!isExist()) {
        log("GiftBag: offer %d was already taken", m_sid);
        return false;
    }
    // the price, the contents and the taken mark reach the save file
    // together: a stop half way leaves the save as it was
    GameData::Batch batch;
    if (!GameConfig::getInstance()->changeAndSaveFishNum(-m_needFish)) {
        if (Scene* scene = Director::getInstance()->getRunningScene())
            if (PromptLayer* prompt = PromptLayer::create(PromptLayer::Fish, GameText::getInstance()->getText(1001)))
                scene->addChild(prompt, 3);
        return false;
    }
    onSucceed();
    return true;
}

void GiftBag::onSucceed() {
    GameConfig* config = GameConfig::getInstance();
    {
        GameData::Batch batch;
        bool weapons = false;
        // The |= has no short circuit, so every weapon is added even after one has succeeded.
        for (int sid : m_weapons) weapons |= config->addWeaponBySid(sid);
        if (weapons) config->saveWeaponData();
        for (const auto& [kind, count] : m_items) config->addGameItem(kind, count);
        GameConfig::setStringForKey(GameData::getInstance(), saveKey().c_str(), "1");
        GameData::getInstance()->flush();
    }
    // Sent after the batch's scope has closed, so receivers react to the finished change.
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    NodeMsg::sendMsg("GameMainScene", NodeMsg::GiftBagChanged, m_sid, nullptr);
}
