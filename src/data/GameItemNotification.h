// Tells the screens that show item counts (the battle, the skill exchange)
// that an item was granted. Delegates are not owned: a listener removes
// itself before it goes away.
#pragma once

#include <map>
#include <string>

#include "app/Singleton.h"
#include "data/GameRecords.h"

class GameItemDelegate {
public:
    virtual ~GameItemDelegate() = default;
    // A listener that ignores a kind of item leaves this as it is.
    virtual void itemChanged(const GameItem& item) {}
};

class GameItemNotification : public Singleton<GameItemNotification> {
public:
    // Nothing for an empty or already registered name (the first keeps its
    // place) or a null delegate.
    void addItemDelegate(const std::string& name, GameItemDelegate* delegate);
    void removeItemDelegate(const std::string& name);
    // Every delegate in ascending name order. A delegate may remove itself
    // (or another) while being told.
    void notify(GameItem item) const;

private:
    friend class Singleton<GameItemNotification>;
    GameItemNotification() = default;
    std::map<std::string, GameItemDelegate*> m_delegates;
};
