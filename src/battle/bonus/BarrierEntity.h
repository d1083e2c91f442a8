// Obstacles that an egg leaves on the field; the fog (BarrierFog) is the only
// kind. A barrier takes part in no attack test: it only covers the view.
#pragma once

#include "battle/entity/Entity.h"

struct BarrierInfo {
    enum BarrierType : int { Fog = 0 };
    BarrierType type = Fog;
};

class BarrierEntity : public Entity {
public:
    virtual bool init(const BarrierInfo& info);
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}

    virtual BarrierInfo::BarrierType getBarrierType() const { return m_barrierType; }
    virtual void setBarrierType(BarrierInfo::BarrierType type) { m_barrierType = type; }

protected:
    BarrierEntity() = default;
    using Entity::init;

private:
    BarrierInfo::BarrierType m_barrierType = BarrierInfo::Fog;
};
