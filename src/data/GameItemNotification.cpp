/*
 * Keeps listeners in a map by name and passes a granted item to them one after another.
 */
#include "data/GameItemNotification.h"

#include <vector>

void GameItemNotification::addItemDelegate(const std::string& name, GameItemDelegate* delegate) {
    if (name.empty() || !delegate) return;
    m_delegates.emplace(name, delegate);
}

void GameItemNotification::removeItemDelegate(const std::string& name) { m_delegates.erase(name); }

void GameItemNotification::notify(GameItem item) const {
    // walk a snapshot of the names: a delegate may unregister while told
    std::vector<std::string> names;
    names.reserve(m_delegates.size());
    for (const auto& entry : m_delegates) names.push_back(entry.first);
    for (const std::string& name : names) {
        // Looked up again because an earlier delegate may have erased this one; a name added
        // meanwhile waits for the next item.
        auto it = m_delegates.find(name);
        if (it != m_delegates.end()) it->second->itemChanged(item);
    }
}
