/*
 * Measures fragment gains: resetCatFragment stores the baselines and getDiffFragment subtracts
 * them from the live counts.
 */
#include "data/GameTemData.h"

#include "data/XMLData.h"

GameTemData* GameTemData::getInstance() {
    static GameTemData* instance = new GameTemData();
    return instance;
}

void GameTemData::resetCatFragment() {
    m_fragments.clear();
    for (int sid : {3, 2}) {
        if (CatSkin* skin = XMLData::getInstance()->getCatSkin(sid)) {
            m_fragments[sid] = skin->getCurFragmentNum();
        }
    }
}

int GameTemData::getDiffFragment(int sid) const {
    auto it = m_fragments.find(sid);
    if (it == m_fragments.end()) return 0;
    CatSkin* skin = XMLData::getInstance()->getCatSkin(sid);
    // With 12 remembered and 15 now this is 3; a count that fell gives a negative result.
    return skin ? skin->getCurFragmentNum() - it->second : 0;
}
