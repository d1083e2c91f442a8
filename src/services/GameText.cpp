/*
 * Loads the text table once, when the first getInstance creates the object, and answers lookups
 * from memory. The device language is read at that moment and kept for getText, while
 * addSearchPath asks the device anew and needs no instance.
 */
#include "services/GameText.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "services/LocaleManager.h"

namespace {
GameText* g_instance = nullptr;

bool deviceIsChinese() { return engine::Device::getCurrentLanguageCode() == "zh"; }
}  // namespace

GameText* GameText::getInstance() {
    if (!g_instance) g_instance = new GameText();
    return g_instance;
}

void GameText::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

GameText::GameText() : m_chinese(deviceIsChinese()) { load(); }

void GameText::load() {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile("xml/gameText.xml");
    // A missing or unreadable table is not fatal: the map stays empty and every getText gives "".
    if (text.empty()) return;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        engine::log("GameText: xml/gameText.xml is not readable: %s", doc.ErrorStr());
        return;
    }
    // Only the first row is sought by name; every element after it counts as a row, whatever it is
    // called. A missing id reads as 0.
    for (auto* row = doc.RootElement()->FirstChildElement("sample"); row; row = row->NextSiblingElement()) {
        GameTextRow r;
        r.id = row->IntAttribute("id", 0);
        if (const char* en = row->Attribute("en")) r.en = en;
        if (const char* zh = row->Attribute("zh")) r.zh = zh;
        m_texts[r.id] = r;  // a repeated id replaces the earlier row
    }
}

std::string GameText::getText(int id) const {
    auto it = m_texts.find(id);
    if (it == m_texts.end()) return "";
    return m_chinese ? it->second.zh : it->second.en;
}

// Text that does not start with a number becomes id 0, and "12abc" becomes 12.
std::string GameText::getText(const std::string& id) const { return getText(std::atoi(id.c_str())); }

void GameText::addSearchPath() {
    if (deviceIsChinese()) return;
    engine::FileUtils::getInstance()->addSearchPath("english/", true);
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
}

std::string replaceFirstNumber(const std::string& s, int n) {
    const size_t at = s.find("%d");
    if (at == std::string::npos) return s;
    // Skips the two characters of "%d": "Lv %d/%d" with 5 gives "Lv 5/%d".
    return s.substr(0, at) + std::to_string(n) + s.substr(at + 2);
}
