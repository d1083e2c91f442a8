// An offer's dialog: its title, the items it holds with their counts and its
// weapon, floating gently over an animated glow; the fish price; buy and
// close. A bought offer closes the dialog; a refused one leaves it open
// under the prompt that says why.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

class GiftBag;

class GiftBagLayer : public engine::Layer {
public:
    static GiftBagLayer* create(int sid);
    bool init(int sid);

    void onClickClose();
    void onClickBuy();

    GiftBag* getGiftBag() const { return m_bag; }
    // the contents shown, in the order they are laid out (item kinds, then the weapon)
    const std::vector<engine::Node*>& getShownContents() const { return m_shown; }

private:
    void floatForever(engine::Node* node);
    void layOutContents(engine::Node* area);

    GiftBag* m_bag = nullptr;
    engine::Node* m_root = nullptr;
    std::vector<engine::Node*> m_shown;
    bool m_closing = false;
};
