// One gift-bag offer: items and weapons for a fish price, taken once (or
// again and again when it repeats). Whether it was taken lives in the save,
// under "GiftBagManage" followed by its id.
#pragma once

#include <map>
#include <string>
#include <vector>

class GiftBag {
public:
    virtual ~GiftBag() = default;

    virtual int getsid() const { return m_sid; }
    virtual void setsid(int sid) { m_sid = sid; }
    virtual int getNeedFish() const { return m_needFish; }
    virtual void setNeedFish(int fish) { m_needFish = fish; }
    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    // the armature shown on the offer's button in the hub
    virtual const std::string& getIcon() const { return m_icon; }
    virtual void setIcon(const std::string& icon) { m_icon = icon; }
    virtual bool getRepeated() const { return m_repeated; }
    virtual void setRepeated(bool repeated) { m_repeated = repeated; }

    // item kind -> count, in kind order; weapon ids in table order
    std::map<int, int>& getItems() { return m_items; }
    const std::map<int, int>& getItems() const { return m_items; }
    std::vector<int>& getWeapons() { return m_weapons; }
    const std::vector<int>& getWeapons() const { return m_weapons; }

    // A repeated offer always exists; another one until it was taken.
    bool isExist() const;
    // Takes the fish price and hands the contents out. False, with nothing
    // taken, for an offer that no longer exists or one the purse cannot pay
    // (the fish prompt opens on the running scene).
    bool useBag();
    // Hands the contents out, marks the offer taken and tells the screens.
    void onSucceed();

    // False when the offer holds only weapons the player owns already:
    // buying it would take the fish for nothing.
    bool givesSomething() const;
    std::string saveKey() const;

private:
    int m_sid = 0;
    int m_needFish = 0;
    std::string m_name;
    std::string m_icon;
    bool m_repeated = false;
    std::map<int, int> m_items;
    std::vector<int> m_weapons;
};
