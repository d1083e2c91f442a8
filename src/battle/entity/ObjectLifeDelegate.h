// The mix-in by which a party learns that an entity it watches was born or
// died.
#pragma once

#include <memory>

class ObjectLifeDelegate {
public:
    virtual void onBorn() = 0;
    virtual void onDead() = 0;

    // A weak handle that expires when this delegate is destroyed or ends a
    // life (a pooled entity that is destroyed and later handed out again
    // must not hear about the deaths it watched in its former life).
    std::weak_ptr<const void> getLifeHandle() const { return m_life; }

protected:
    ObjectLifeDelegate() : m_life(std::make_shared<char>(0)) {}
    ObjectLifeDelegate(const ObjectLifeDelegate&) = delete;
    ObjectLifeDelegate& operator=(const ObjectLifeDelegate&) = delete;
    virtual ~ObjectLifeDelegate() = default;

    // Expires every handle given out so far.
    void renewLifeHandle() { m_life = std::make_shared<char>(0); }

private:
    std::shared_ptr<const void> m_life;
};
