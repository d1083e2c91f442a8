/*
 * Keeps the current language folder and the caption rows read from it, and builds localised paths.
 * initLanguage sets the folder before the caption table is read, because localisedFile puts it in
 * front of the table's name. The XML goes through loadUILcaleData to loadUILcaleDataFromText,
 * which fills m_uiRows in file order; rows are then looked up by name. findChildNode and formatOne
 * use no member and serve the step that puts a row on a widget.
 */
#include "services/LocaleManager.h"

#include "app/StringUtils.h"
#if __has_include("data/GameConfig.h")
#include "data/GameConfig.h"
#define VORNPAW_HAS_GAMECONFIG 1
#endif
#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

namespace {
const char* const kUiTextFile = "xml/uiTextContent.xml";
}

void LocaleManager::initLanguage(const std::string& language) {
    if (!language.empty()) m_language = language;
#if VORNPAW_HAS_GAMECONFIG
    // the caption table is read after every other table
    GameConfig::getInstance()->setUiTextLoader([this] { loadUILcaleData(); });
    GameConfig::getInstance()->loadAllData();
#else
    loadUILcaleData();
#endif
}

void LocaleManager::loadUILcaleData() {
    // Cleared before the early returns, so captions of an earlier language do not survive a switch
    // to the plain files or to a missing table.
    m_uiRows.clear();
    // the plain (Chinese) layouts carry their own captions
    if (m_language.empty()) return;
    const std::string file = localisedFile(kUiTextFile);
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        engine::log("LocaleManager: no caption table %s", file.c_str());
        return;
    }
    loadUILcaleDataFromText(engine::FileUtils::getInstance()->getStringFromFile(file));
}

void LocaleManager::loadUILcaleDataFromText(const std::string& xml) {
    m_uiRows.clear();
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        engine::log("LocaleManager: the caption table is not readable; layouts keep their own captions");
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement("ui"); e; e = e->NextSiblingElement()) {
        UILocaleInfo row;
        row.id = e->IntAttribute("id", 0);
        // A missing attribute gives a null pointer, which std::string must not be built from; it
        // becomes "".
        auto text = [e](const char* name) {
            const char* v = e->Attribute(name);
            return std::string(v ? v : "");
        };
        row.name = text("name");
        row.type = text("type");
        row.path = text("path");
        row.value = text("value");
        m_uiRows.push_back(std::move(row));
    }
}

std::vector<UILocaleInfo> LocaleManager::getUILocaleDataByName(const std::string& name) const {
    std::vector<UILocaleInfo> rows;
    for (const UILocaleInfo& row : m_uiRows)
        if (row.name == name) rows.push_back(row);
    return rows;
}

// Copies the format and fills the first conversion; later ones are dropped, as there is only one
// argument. "Lv.%2d, 100%%" with "7" gives "Lv.7, 100%": flags and width are skipped, not applied.
// A '%' at the very end stays.
std::string LocaleManager::formatOne(const std::string& format, const std::string& arg) {
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // a conversion: flags, width, precision, length, then the letter
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.hlLqjzt").find(format[j]) != std::string::npos) ++j;
        if (j >= format.size() || std::string("sdiufFeEgGxXoc").find(format[j]) == std::string::npos) {
            out += format[i];  // not a conversion: kept as written
            continue;
        }
        if (!filled) out += arg;
        filled = true;
        i = j;
    }
    return out;
}

// With "en_US", both ("ui", "play") and ("ui/", "play.png") give "en_US/ui/play.png". An empty dir
// adds no second slash.
std::string LocaleManager::generatePath(const std::string& dir, const std::string& file) const {
    std::string path = m_language + "/" + dir;
    if (path.empty() || path.back() != '/') path += "/";
    path += file;
    if (file.find(".png") == std::string::npos) path += ".png";
    return path;
}

std::string LocaleManager::localisedFile(const std::string& file) const {
    if (m_language.empty()) return file;
    std::string folder = m_language;
    if (folder.back() != '/') folder += "/";
    return folder + file;
}

engine::Node* LocaleManager::findChildNode(engine::Node* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    engine::Node* node = root;
    for (const std::string& piece : splits(path, "/")) {
        // The walk may leave the subtree: "-1/title" starts at root's parent. A null at any step
        // ends it before node is used again.
        node = piece == "-1" ? node->getParent() : node->getChildByName(piece);
        if (!node) return nullptr;
    }
    return node;
}
