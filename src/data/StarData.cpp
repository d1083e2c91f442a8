/*
 * Looks up a star's map background name by zero-based position.
 */
#include "data/StarData.h"

std::string StarData::getMapByIndex(int i) const {
    return i >= 0 && static_cast<size_t>(i) < m_maps.size() ? m_maps[static_cast<size_t>(i)] : std::string();
}
