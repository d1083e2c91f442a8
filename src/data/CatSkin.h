// A cat skin, owned once its fragments are complete. The player's progress
// shares these objects and sets the fragment count in place.
#pragma once

#include "data/MyObject.h"

class CatSkin : public MyObject {
public:
    virtual int getNeedFragmentNum() const { return m_needFragmentNum; }
    virtual void setNeedFragmentNum(int v) { m_needFragmentNum = v; }
    virtual int getCurFragmentNum() const { return m_curFragmentNum; }
    virtual void setCurFragmentNum(int v) { m_curFragmentNum = v; }
    virtual std::string getNeedTip() const { return m_needTip; }
    virtual void setNeedTip(const std::string& v) { m_needTip = v; }
    virtual std::string getFragmentStyle() const { return m_fragmentStyle; }
    virtual void setFragmentStyle(const std::string& v) { m_fragmentStyle = v; }
    virtual std::string getBlackStyle() const { return m_blackStyle; }
    virtual void setBlackStyle(const std::string& v) { m_blackStyle = v; }
    virtual std::string getIconStyle() const { return m_iconStyle; }
    virtual void setIconStyle(const std::string& v) { m_iconStyle = v; }
    virtual int getDescId() const { return m_descId; }
    virtual void setDescId(int v) { m_descId = v; }

    // One more fragment, never beyond the needed number.
    void addFragment() {
        if (m_curFragmentNum < m_needFragmentNum) ++m_curFragmentNum;
    }
    bool checkComplete() const { return m_curFragmentNum >= m_needFragmentNum; }

protected:
    int m_needFragmentNum = 0;
    int m_curFragmentNum = 0;
    std::string m_needTip;
    std::string m_fragmentStyle;
    std::string m_blackStyle;
    std::string m_iconStyle;
    int m_descId = 0;
};
