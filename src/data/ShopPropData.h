// A shop item: what it adds (a GameItem), how many, and its caption's text id.
#pragma once

#include "data/MyObject.h"

class ShopPropData : public MyObject {
public:
    virtual int getAddType() const { return m_addType; }
    virtual void setAddType(int v) { m_addType = v; }
    virtual int getAddNum() const { return m_addNum; }
    virtual void setAddNum(int v) { m_addNum = v; }
    virtual int getNameTextId() const { return m_nameTextId; }
    virtual void setNameTextId(int v) { m_nameTextId = v; }

protected:
    int m_addType = 0;
    int m_addNum = 0;
    int m_nameTextId = 0;
};
