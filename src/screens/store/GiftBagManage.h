// Every gift-bag offer of "xml/gift_bag.xml", by id. Loaded on first use
// (after the weapon table: an offer names its weapons by the table's ids).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "screens/store/GiftBag.h"

namespace tinyxml2 {
class XMLElement;
}

class GiftBagManage {
public:
    static GiftBagManage* getInstance();
    // Drops the offers; the next getInstance() reads the table again (tests).
    static void destroyInstance();

    // Reads the table again; a missing or unreadable table leaves no offers.
    void loadData();
    // The same from text in memory (tests, the content check).
    void loadFromText(const std::string& text);

    GiftBag* getGiftBag(int sid) const;
    // every offer, in id order
    const std::map<int, std::unique_ptr<GiftBag>>& getGiftBags() const { return m_bags; }
    // the prefix of the save keys
    const std::string& getName() const { return m_name; }

private:
    GiftBagManage() = default;
    void read(tinyxml2::XMLElement* root);

    std::string m_name = "GiftBagManage";
    std::map<int, std::unique_ptr<GiftBag>> m_bags;
};
