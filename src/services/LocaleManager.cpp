#include "services/LocaleManager.h"

#include "app/StringUtils.h"
#if __has_include("data/GameConfig.h")
#include "data/GameConfig.h"
#define VORNPAW_HAS_GAMECONFIG 1
#endif
#include "engine/scene/Node.h"

void LocaleManager::initLanguage(const std::string& language) {
    if (!language.empty()) m_language = language;
#if VORNPAW_HAS_GAMECONFIG
    GameConfig::getInstance()->loadAllData();
#endif
}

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
        node = piece == "-1" ? node->getParent() : node->getChildByName(piece);
        if (!node) return nullptr;
    }
    return node;
}
