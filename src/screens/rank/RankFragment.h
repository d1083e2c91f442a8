// One page of the rankings panel. A page starts hidden and inert
// (fragInvalid); validFrag shows it and lets its buttons act.
#pragma once

#include "engine/ui/Layout.h"

class RankFragment : public engine::ui::Layout {
public:
    enum RankFragmentId { Invite = 0, Rank = 1 };

    virtual void validFrag();
    virtual void invalidFrag();
    virtual bool init(engine::Size size);
    virtual RankFragmentId getRankId() const { return rankId; }
    virtual void setRankId(RankFragmentId id) { rankId = id; }
    virtual bool getFragInvalid() const { return fragInvalid; }
    virtual void setFragInvalid(bool invalid) { fragInvalid = invalid; }

protected:
    using engine::ui::Layout::init;
    RankFragmentId rankId = Invite;
    bool fragInvalid = true;
};
