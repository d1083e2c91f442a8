// The one notice the player gets when the save file was found damaged at
// start: a short line on the title scene, in the player's language (game
// texts 7001 "repaired" and 7002 "could not be read"), for a few seconds.
#pragma once

#include <string>

#include "data/GameData.h"

namespace engine {
class Node;
}

class SaveRepairNotice {
public:
    static constexpr int kRepairedTextId = 7001;
    static constexpr int kRestartedTextId = 7002;
    static constexpr int kTag = 7001;

    // Shows the notice on `parent` when the save store repaired the save in
    // this run and nobody has told the player yet; whether it did.
    static bool showIfNeeded(engine::Node* parent);

    // The text for a repair, from the game texts; an English line when the
    // table lacks the row (logged), never an empty notice.
    static std::string textFor(GameData::Repair repair);
};
