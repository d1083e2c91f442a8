// An offer's button in the hub's list: the offer's animated picture with its
// name below; a press opens the offer's dialog on the running scene. Only an
// offer that still exists gets a button.
#pragma once

#include "engine/ui/Button.h"

class GiftBagButton : public engine::ui::Button {
public:
    static GiftBagButton* create(int sid);
    bool init(int sid);
    int getSid() const { return m_sid; }

private:
    int m_sid = 0;
};
