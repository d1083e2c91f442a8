/*
 * Moves a page between its two states, changing the fragInvalid flag and the visibility together
 * so that they agree.
 */
#include "screens/rank/RankFragment.h"

void RankFragment::validFrag() {
    setFragInvalid(false);
    setVisible(true);
}

void RankFragment::invalidFrag() {
    setFragInvalid(true);
    setVisible(false);
}

bool RankFragment::init(engine::Size size) {
    if (!engine::ui::Layout::init()) return false;
    fragInvalid = true;
    setContentSize(size);
    return true;
}
