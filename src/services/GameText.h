// The table of numbered short texts, both languages side by side, chosen by
// the device language ("xml/gameText.xml", rows from the first "sample").
#pragma once

#include <map>
#include <string>

struct GameTextRow {
    int id = 0;
    std::string en;
    std::string zh;
};

class GameText {
public:
    static GameText* getInstance();
    // Tests: forget the instance so the next getInstance reads again.
    static void destroyInstance();

    // "" for an unknown id; the Chinese text on a Chinese device, else the
    // English one.
    std::string getText(int id) const;
    std::string getText(const std::string& id) const;

    // On a device that is not Chinese: "english/" goes first in the search
    // paths and the language folder becomes "en_US".
    static void addSearchPath();

    bool isChineseDevice() const { return m_chinese; }
    // Every row by id, both languages (the content checker reads them all).
    const std::map<int, GameTextRow>& getRows() const { return m_texts; }

private:
    GameText();
    void load();

    bool m_chinese = false;
    std::map<int, GameTextRow> m_texts;
};

// The text with its first "%d" replaced by n (texts are never used as formats).
std::string replaceFirstNumber(const std::string& text, int n);
