// A star (world) of the star map: its place, its satellite, its number of
// levels and the names of its map backgrounds.
#pragma once

#include <vector>

#include "data/MyObject.h"

class StarData : public MyObject {
public:
    virtual float getAnchorX() const { return m_anchorX; }
    virtual void setAnchorX(float v) { m_anchorX = v; }
    virtual float getAnchorY() const { return m_anchorY; }
    virtual void setAnchorY(float v) { m_anchorY = v; }
    virtual std::string getSatelliteName() const { return m_satelliteName; }
    virtual void setSatelliteName(const std::string& v) { m_satelliteName = v; }
    virtual int getStageAllNum() const { return m_stageAllNum; }
    virtual void setStageAllNum(int v) { m_stageAllNum = v; }

    void addStarMap(const std::string& name) { m_maps.push_back(name); }
    // Map name i, "" outside the list.
    std::string getMapByIndex(int i) const;
    int getStarMapAllNum() const { return static_cast<int>(m_maps.size()); }

protected:
    float m_anchorX = 0.f;
    float m_anchorY = 0.f;
    std::string m_satelliteName;
    int m_stageAllNum = 0;
    std::vector<std::string> m_maps;
};
