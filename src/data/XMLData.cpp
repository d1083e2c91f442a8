/*
 * Turns five XML tables into row objects and answers lookups by sid, or by day for sign-in
 * rewards. A loader first empties its own table, then gets a root element from a file or from text
 * and hands it to the matching read method, so both sources share one set of rules. Except for
 * rewards, which are stored by value, a table is a pair of maps: one owns the rows, the other
 * holds plain pointers for callers. The two maps must be cleared and filled together. Replaced
 * rows move to a retired list.
 */
#include "data/XMLData.h"

#include <tinyxml2.h>

#include "app/StringUtils.h"
#include "data/XmlTable.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using namespace xmltable;

namespace {

// Only the first record is searched for by this name. The loops then step to the next sibling
// element whatever it is called, so a differently named element after the first record is read as
// a row too.
const char* const kRecord = "sample";

// Each piece yields exactly one number, so positions in the list are kept: "20,x,50" gives 20, 0,
// 50.
std::vector<int> intList(const XMLElement* e, const char* name) {
    std::vector<int> out;
    const std::string text = attrStr(e, name);
    if (text.empty()) return out;
    for (const std::string& piece : splits(text, ",")) out.push_back(toInt(piece.c_str()));
    return out;
}

// Limits the value before the cast, because converting a double outside the int range is undefined
// in C++. The cast drops the fraction towards zero: 12.9 gives 12, -3.7 gives -3, and 3e9 gives
// 2147483647.
int truncated(double v) {
    // NaN is the one value that differs from itself. It has to go first, as it would pass both
    // range tests below and reach the cast.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// upgrade prices may be written as decimals; they are truncated
std::vector<int> truncatedList(const XMLElement* e, const char* name) {
    std::vector<int> out;
    const std::string text = attrStr(e, name);
    if (text.empty()) return out;
    for (const std::string& piece : splits(text, ",")) {
        out.push_back(truncated(toDouble(piece.c_str())));
    }
    return out;
}

std::vector<float> floatList(const XMLElement* e, const char* name) {
    std::vector<float> out;
    const std::string text = attrStr(e, name);
    if (text.empty()) return out;
    for (const std::string& piece : splits(text, ",")) out.push_back(static_cast<float>(toDouble(piece.c_str())));
    return out;
}

// Moving a unique_ptr leaves null behind, so the clear at the end destroys no row. It works for
// row types whose pointers convert to MyObject pointers.
template <class Row, class Map>
void retire(Map& rows, std::vector<std::unique_ptr<MyObject>>& retired) {
    for (auto& entry : rows) retired.push_back(std::move(entry.second));
    rows.clear();
}

}  // namespace

// The first call runs the constructor and so reads all five files. The object is created with new
// and not deleted here, which keeps its rows valid even while other statics are being destroyed.
XMLData* XMLData::getInstance() {
    static XMLData* instance = new XMLData();
    return instance;
}

XMLData::XMLData() { init(); }

// May be called again to reload. No loader reads another's table, so each can also be run alone.
void XMLData::init() {
    LoadWeaponDataMap();
    LoadShopPropDataMap();
    LoadSignRewardMap();
    LoadStarDataMap();
    LoadCatSkinMap();
}

void XMLData::LoadWeaponDataMap() {
    // The root and its elements belong to this document, so it must live until the read method
    // returns. The rows keep no pointers into it, as attrStr copies the text.
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // Emptying comes before loading, so a missing or unreadable file leaves an empty table, not
    // the old rows.
    retire<WeaponData>(m_weapons, m_retired);
    // Without this, the view would go on returning retired rows for any sid that the new table no
    // longer has.
    m_weaponView.clear();
    readWeapons(load("xml/weapon_data.xml", doc));
}

void XMLData::LoadShopPropDataMap() {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<ShopPropData>(m_shopProps, m_retired);
    m_shopView.clear();
    readShop(load("xml/shopProp_data.xml", doc));
}

void XMLData::LoadSignRewardMap() {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // Rewards are plain values that getSignReward copies out, so the old ones need no retiring.
    m_signRewards.clear();
    readSignRewards(load("xml/signReward.xml", doc));
}

void XMLData::LoadStarDataMap() {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<StarData>(m_stars, m_retired);
    m_starView.clear();
    readStars(load("xml/stars.xml", doc));
}

void XMLData::LoadCatSkinMap() {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<CatSkin>(m_catSkins, m_retired);
    m_catSkinView.clear();
    readCatSkins(load("xml/cat_skin.xml", doc));
}

// The label passed to parse only names the table in the log.
void XMLData::loadWeaponsFromText(const std::string& text) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<WeaponData>(m_weapons, m_retired);
    m_weaponView.clear();
    readWeapons(parse(text, "weapons", doc));
}

void XMLData::loadShopFromText(const std::string& text) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<ShopPropData>(m_shopProps, m_retired);
    m_shopView.clear();
    readShop(parse(text, "shop items", doc));
}

void XMLData::loadSignRewardsFromText(const std::string& text) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    m_signRewards.clear();
    readSignRewards(parse(text, "sign-in rewards", doc));
}

void XMLData::loadStarsFromText(const std::string& text) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<StarData>(m_stars, m_retired);
    m_starView.clear();
    readStars(parse(text, "stars", doc));
}

void XMLData::loadCatSkinsFromText(const std::string& text) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    retire<CatSkin>(m_catSkins, m_retired);
    m_catSkinView.clear();
    readCatSkins(parse(text, "cat skins", doc));
}

void XMLData::readWeapons(XMLElement* root) {
    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        const int sid = attrInt(e, "sid");
        // The first row of a sid wins. The test must come before the view is written: emplace
        // would refuse the duplicate and the new row would be destroyed, leaving its pointer in
        // the view.
        if (m_weapons.count(sid)) continue;
        auto row = std::make_unique<WeaponData>();
        row->setSid(sid);
        // Sid 0 carries the maxima, read from attributes of their own; its other fields stay as
        // WeaponData sets them. A record with no sid also reads as 0 and lands here.
        if (sid == 0) {
            // Read as a double first, so "1e3" gives 1000, where attrInt would stop at the "e" and
            // give 1.
            row->setBulletNum(truncated(toDouble(e->Attribute("maxBulletNum"))));
            row->setAtkSpeed(attrFloat(e, "maxAtkSpeed"));
            row->setAtkPower(attrInt(e, "maxAtkPower"));
        } else {
            row->setCurLv(attrInt(e, "curLv"));
            row->setMaxLv(attrInt(e, "maxLv"));
            row->setName(attrStr(e, "name"));
            row->setStyle(attrStr(e, "style"));
            row->setPriceType(attrInt(e, "priceType"));
            // Weapon prices are whole numbers although the field is a float: "99.5" becomes 99.
            row->setPrice(static_cast<float>(attrInt(e, "price")));
            row->setNeedLv(attrInt(e, "needLv"));
            row->setReloadTime(attrFloat(e, "reloadTime"));
            row->setType(attrInt(e, "type"));
            row->setIconStyle(attrStr(e, "iconStyle"));
            row->setAnimation1(attrStr(e, "animation1"));
            row->setAnimation2(attrStr(e, "animation2"));
            row->setBulletType(attrInt(e, "bulletType"));
            row->setRefire(attrInt(e, "refire"));
            row->setAbility(attrInt(e, "ability"));
            row->setLevelTables(intList(e, "bulletNumVec"), floatList(e, "atkSpeedVec"), intList(e, "atkVec"),
                                floatList(e, "addtionalVec"), truncatedList(e, "upGoodVec"),
                                truncatedList(e, "upFishVec"));
        }
        // The plain pointer is taken before the move on the next line, after which row is null.
        m_weaponView[sid] = row.get();
        m_weapons.emplace(sid, std::move(row));
    }
}

void XMLData::readShop(XMLElement* root) {
    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        const int sid = attrInt(e, "sid");
        if (m_shopProps.count(sid)) continue;
        auto row = std::make_unique<ShopPropData>();
        row->setSid(sid);
        row->setName(attrStr(e, "name"));
        row->setStyle(attrStr(e, "style"));
        row->setPriceType(attrInt(e, "priceType"));
        // Unlike a weapon's price, this one keeps its decimals.
        row->setPrice(attrFloat(e, "price"));
        row->setDesc(attrStr(e, "desc"));
        row->setAddType(attrInt(e, "addtype"));
        row->setAddNum(attrInt(e, "addnum"));
        row->setNameTextId(attrInt(e, "nameTextId"));
        m_shopView[sid] = row.get();
        m_shopProps.emplace(sid, std::move(row));
    }
}

void XMLData::readSignRewards(XMLElement* root) {
    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        SignReward reward;
        // Only the number 1 means double; a missing attribute or any other number is false.
        reward.isdouble = attrInt(e, "isdouble") == 1;
        reward.day = attrInt(e, "day");
        reward.type = attrInt(e, "type");
        reward.num = attrInt(e, "num");
        // emplace keeps the first reward of a day and ignores later ones. No check is needed
        // beforehand, since no view points at the stored values.
        m_signRewards.emplace(reward.day, reward);
    }
}

void XMLData::readStars(XMLElement* root) {
    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        const int sid = attrInt(e, "sid");
        if (m_stars.count(sid)) continue;
        auto row = std::make_unique<StarData>();
        row->setSid(sid);
        row->setName(attrStr(e, "name"));
        row->setStyle(attrStr(e, "style"));
        row->setAnchorX(attrFloat(e, "posX"));
        row->setAnchorY(attrFloat(e, "posY"));
        row->setSatelliteName(attrStr(e, "satelliteName"));
        row->setStageAllNum(attrInt(e, "stageNum"));
        const std::string maps = attrStr(e, "mapName");
        // A star without a mapName gets no maps at all, instead of relying on how splits treats
        // empty text. Names are separated by ";" here, not by the commas of the number lists.
        if (!maps.empty()) {
            for (const std::string& name : splits(maps, ";")) row->addStarMap(name);
        }
        m_starView[sid] = row.get();
        m_stars.emplace(sid, std::move(row));
    }
}

void XMLData::readCatSkins(XMLElement* root) {
    for (XMLElement* e = firstRecord(root, kRecord); e; e = e->NextSiblingElement()) {
        const int sid = attrInt(e, "sid");
        if (m_catSkins.count(sid)) continue;
        auto row = std::make_unique<CatSkin>();
        row->setSid(sid);
        row->setName(attrStr(e, "name"));
        row->setStyle(attrStr(e, "style"));
        row->setDesc(attrStr(e, "desc"));
        row->setNeedFragmentNum(attrInt(e, "needNum"));
        row->setCurFragmentNum(attrInt(e, "curNum"));
        row->setNeedTip(attrStr(e, "needTip"));
        row->setFragmentStyle(attrStr(e, "ragmentStyle"));
        row->setBlackStyle(attrStr(e, "blackStyle"));
        row->setIconStyle(attrStr(e, "iconStyle"));
        row->setDescId(attrInt(e, "descid"));
        m_catSkinView[sid] = row.get();
        m_catSkins.emplace(sid, std::move(row));
    }
}

// Returns null for an unknown sid. The row is shared and can be changed even though the method is
// const, so a change is seen by everyone holding the pointer.
WeaponData* XMLData::getWeaponData(int sid) const {
    auto it = m_weaponView.find(sid);
    return it == m_weaponView.end() ? nullptr : it->second;
}

ShopPropData* XMLData::getShopPropData(int sid) const {
    auto it = m_shopView.find(sid);
    return it == m_shopView.end() ? nullptr : it->second;
}

StarData* XMLData::getStarData(int sid) const {
    auto it = m_starView.find(sid);
    return it == m_starView.end() ? nullptr : it->second;
}

CatSkin* XMLData::getCatSkin(int sid) const {
    auto it = m_catSkinView.find(sid);
    return it == m_catSkinView.end() ? nullptr : it->second;
}

SignReward XMLData::getSignReward(int day) const {
    auto it = m_signRewards.find(day);
    return it == m_signRewards.end() ? SignReward() : it->second;
}
