// The catalogue of everything the player can own or buy: weapons, shop items,
// sign-in rewards, stars and cat skins, read once on first use. It owns the
// row objects; the player's progress keeps pointers to the same weapons and
// skins and changes them in place.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/CatSkin.h"
#include "data/ShopPropData.h"
#include "data/SignReward.h"
#include "data/StarData.h"
#include "data/WeaponData.h"

namespace tinyxml2 {
class XMLElement;
}

class XMLData {
public:
    static XMLData* getInstance();

    // Empties the five tables and loads "xml/weapon_data.xml",
    // "xml/shopProp_data.xml", "xml/signReward.xml", "xml/stars.xml" and
    // "xml/cat_skin.xml" in that order.
    void init();

    void LoadWeaponDataMap();
    void LoadShopPropDataMap();
    void LoadSignRewardMap();
    void LoadStarDataMap();
    void LoadCatSkinMap();

    // The same loaders on text in memory (tests, fuzz targets).
    void loadWeaponsFromText(const std::string& text);
    void loadShopFromText(const std::string& text);
    void loadSignRewardsFromText(const std::string& text);
    void loadStarsFromText(const std::string& text);
    void loadCatSkinsFromText(const std::string& text);

    WeaponData* getWeaponData(int sid) const;
    ShopPropData* getShopPropData(int sid) const;
    StarData* getStarData(int sid) const;
    CatSkin* getCatSkin(int sid) const;
    // {false, 0, 0, 0} for a day without a reward.
    SignReward getSignReward(int day) const;

    // The weapon count includes the sid-0 row of maxima.
    int getWeaponAllNum() const { return static_cast<int>(m_weapons.size()); }
    int getSignAllDay() const { return static_cast<int>(m_signRewards.size()); }
    int getStarAllNum() const { return static_cast<int>(m_stars.size()); }
    int getCatSkinAllNum() const { return static_cast<int>(m_catSkins.size()); }
    int getShopPropAllNum() const { return static_cast<int>(m_shopProps.size()); }

    const std::map<int, WeaponData*>& getWeaponDataMap() const { return m_weaponView; }
    const std::map<int, ShopPropData*>& getShopPropDataMap() const { return m_shopView; }
    const std::map<int, StarData*>& getStarDataMap() const { return m_starView; }
    const std::map<int, CatSkin*>& getCatSkinMap() const { return m_catSkinView; }
    const std::map<int, SignReward>& getSignRewardMap() const { return m_signRewards; }

private:
    XMLData();

    void readWeapons(tinyxml2::XMLElement* root);
    void readShop(tinyxml2::XMLElement* root);
    void readSignRewards(tinyxml2::XMLElement* root);
    void readStars(tinyxml2::XMLElement* root);
    void readCatSkins(tinyxml2::XMLElement* root);

    // Rows are owned here and never freed before exit, because the progress
    // keeps raw pointers to them; a reload keeps the replaced rows alive.
    std::map<int, std::unique_ptr<WeaponData>> m_weapons;
    std::map<int, std::unique_ptr<ShopPropData>> m_shopProps;
    std::map<int, SignReward> m_signRewards;
    std::map<int, std::unique_ptr<StarData>> m_stars;
    std::map<int, std::unique_ptr<CatSkin>> m_catSkins;
    std::map<int, WeaponData*> m_weaponView;
    std::map<int, ShopPropData*> m_shopView;
    std::map<int, StarData*> m_starView;
    std::map<int, CatSkin*> m_catSkinView;
    std::vector<std::unique_ptr<MyObject>> m_retired;
};
