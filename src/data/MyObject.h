// The common base of the catalogue rows (weapons, shop items, stars, cat
// skins, pets): an id, a level, a name, a picture, a price.
#pragma once

#include <string>

class MyObject {
public:
    virtual ~MyObject() = default;

    virtual int getSid() const { return m_sid; }
    virtual void setSid(int v) { m_sid = v; }
    virtual int getCurLv() const { return m_curLv; }
    virtual void setCurLv(int v) { m_curLv = v; }
    virtual int getMaxLv() const { return m_maxLv; }
    virtual void setMaxLv(int v) { m_maxLv = v; }
    virtual std::string getName() const { return m_name; }
    virtual void setName(const std::string& v) { m_name = v; }
    virtual std::string getStyle() const { return m_style; }
    virtual void setStyle(const std::string& v) { m_style = v; }
    // A GameItem: 1 mint, 3 fish, 4 gold.
    virtual int getPriceType() const { return m_priceType; }
    virtual void setPriceType(int v) { m_priceType = v; }
    virtual float getPrice() const { return m_price; }
    virtual void setPrice(float v) { m_price = v; }
    virtual std::string getDesc() const { return m_desc; }
    virtual void setDesc(const std::string& v) { m_desc = v; }

protected:
    int m_sid = 0;
    int m_curLv = 0;
    int m_maxLv = 0;
    std::string m_name;
    std::string m_style;
    int m_priceType = 0;
    float m_price = 0.f;
    std::string m_desc;
};
