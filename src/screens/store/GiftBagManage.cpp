/*
 * Turns table rows into offers owned by a map and hands out raw pointers to them. The file path
 * and the in-memory path both empty the map first and then meet in read(), so a failed load ends
 * with no offers rather than old ones. read() checks prices and counts before an offer is stored.
 * A pointer from getGiftBag() holds only until a reload, a replacing row or destroyInstance()
 * frees its offer.
 */
#include "screens/store/GiftBagManage.h"

#include <tinyxml2.h>

#include "data/XMLData.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {
const char* const kTable = "xml/gift_bag.xml";
constexpr int kLastItemKind = 11;
GiftBagManage* s_instance = nullptr;

// A missing attribute, or text that is no boolean, falls through to the integer reading.
bool attrTrue(const tinyxml2::XMLElement* row, const char* name) {
    bool value = false;
    if (row->QueryBoolAttribute(name, &value) == tinyxml2::XML_SUCCESS) return value;
    return xmltable::attrInt(row, name) != 0;  // "1", "2": true as well
}
}  // namespace

GiftBagManage* GiftBagManage::getInstance() {
    if (!s_instance) {
        s_instance = new GiftBagManage();
        s_instance->loadData();
    }
    return s_instance;
}

void GiftBagManage::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void GiftBagManage::loadData() {
    m_bags.clear();
    if (!FileUtils::getInstance()->isFileExist(kTable)) {
        log("GiftBagManage: no \"%s\"; no gift bags are offered", kTable);
        return;
    }
    tinyxml2::XMLDocument doc;
    read(xmltable::load(kTable, doc));
}

void GiftBagManage::loadFromText(const std::string& text) {
    m_bags.clear();
    tinyxml2::XMLDocument doc;
    read(xmltable::parse(text, "gift bags", doc));
}

void GiftBagManage::read(tinyxml2::XMLElement* root) {
    for (tinyxml2::XMLElement* row = xmltable::firstRecord(root, "sample"); row;
         row = row->NextSiblingElement("sample")) {
        auto bag = std::make_unique<GiftBag>();
        bag->setsid(xmltable::attrInt(row, "sid"));
        bag->setNeedFish(xmltable::attrInt(row, "need_fish"));
        bag->setIcon(xmltable::attrStr(row, "icon"));
        bag->setName(xmltable::attrStr(row, "name"));
        bag->setRepeated(attrTrue(row, "repeated"));
        // The skip comes before the map is touched, so an earlier row with the same id stays in
        // place.
        if (bag->getNeedFish() < 0) {
            // a price below 0 would pay the player for taking the bag
            log("GiftBagManage: offer %d has the price %d; the offer is left out", bag->getsid(), bag->getNeedFish());
            continue;
        }
        // Kind 3 is read from "item_3". Only counts above 0 are stored; a 0 is passed over without
        // a log line.
        for (int kind = 1; kind <= kLastItemKind; ++kind) {
            const std::string name = "item_" + std::to_string(kind);
            const int count = xmltable::attrInt(row, name.c_str());
            if (count > 0) bag->getItems()[kind] = count;
            else if (count < 0)
                log("GiftBagManage: offer %d gives %d of item %d; that item is left out", bag->getsid(), count, kind);
        }
        // The weapon table drives the search, so a weapon column whose id the table lacks is not
        // looked at.
        for (const auto& entry : XMLData::getInstance()->getWeaponDataMap()) {
            const std::string name = "weapon_" + std::to_string(entry.first);
            if (attrTrue(row, name.c_str())) bag->getWeapons().push_back(entry.first);
        }
        const int sid = bag->getsid();
        m_bags[sid] = std::move(bag);  // a later row of the same id takes the place
    }
}

GiftBag* GiftBagManage::getGiftBag(int sid) const {
    auto it = m_bags.find(sid);
    return it == m_bags.end() ? nullptr : it->second.get();
}
