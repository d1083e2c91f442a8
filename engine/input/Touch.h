// One finger (or the mouse) on the screen, in design coordinates.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// Keeps a touch's start, previous and current points; all three begin equal, so getDelta is zero
// until moveTo shifts current into previous.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : m_id(id), m_start(location), m_previous(location), m_location(location) {}

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }

    // Saving the old point first makes getDelta the last step only: from (0,0) to (3,0) to (5,0)
    // it gives (2,0).
    void moveTo(const Vec2& location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    ~Touch() override = default;
    int m_id;
    Vec2 m_start, m_previous, m_location;
};

}  // namespace engine
