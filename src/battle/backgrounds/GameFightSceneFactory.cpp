/*
 * Turns a level's map id into a background in two separate steps: the layout file is picked first,
 * then the class. An id without a layout borrows layout 1 but keeps its own class.
 */
#include "battle/backgrounds/GameFightSceneFactory.h"

#include <cstdio>

#include "battle/backgrounds/GameFightBackground.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

std::string layoutOf(int id) {
    char file[48];
    std::snprintf(file, sizeof file, "csb/GameSceneBG_%d.csb", id);
    return file;
}

}  // namespace

GameFightBackground* GameFightSceneFactory::createGameFightBg(GFBGInfo info) {
    const int id = info.id == 0 ? 1 : info.id;
    std::string file = layoutOf(id);
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        engine::log("GameFightSceneFactory: no background %d; the first one stands in", id);
        file = layoutOf(1);
    }
    // Chosen by id, not by file: id 9 without a layout gives GamePineappleStar on layout 1.
    switch (id) {
    case 2: return GameSeaStar::create(file);
    case 3: return GameMilkStar::create(file);
    case 4: return GameHalloweenStar::create(file);
    case 5: return GameEndlessStar::create(file);
    case 6: return GameVolcanoStar::create(file);
    default: return GamePineappleStar::create(file);
    }
}
