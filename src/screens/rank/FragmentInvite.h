// The invite page: connect the social account, invite friends.
#pragma once

#include "screens/rank/RankFragment.h"

class FragmentInvite : public RankFragment {
public:
    static FragmentInvite* create(engine::Size size);
    bool init(engine::Size size) override;
    void InviteButtonClick(engine::Ref* sender);
};
