// A snapshot of the cat-skin fragment counts, to show how many were gained
// since it was taken.
#pragma once

#include <map>

class GameTemData {
public:
    static GameTemData* getInstance();

    // Remembers the current fragments of skins 3 and 2.
    void resetCatFragment();
    // Current fragments minus the remembered ones; 0 without a snapshot.
    int getDiffFragment(int sid) const;

private:
    GameTemData() = default;
    std::map<int, int> m_fragments;
};
