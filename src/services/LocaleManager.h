// The current language folder ("" for the plain Chinese files, "en_US" for
// English), used to pick localised data files, pictures and layout texts.
#pragma once

#include <string>

#include "app/Singleton.h"

namespace engine {
class Node;
}

class LocaleManager : public Singleton<LocaleManager> {
public:
    virtual ~LocaleManager() = default;
    virtual void setLocaleLanguage(const std::string& language) { m_language = language; }
    virtual std::string getLocaleLanguage() const { return m_language; }
    std::string getCurrentLanguage() const { return m_language; }

    // A non-empty `language` becomes the current one; then the configuration
    // loads all its tables and the saved progress.
    void initLanguage(const std::string& language);

    // language + "/" + dir (+ "/") + file (+ ".png").
    std::string generatePath(const std::string& dir, const std::string& file) const;
    // A localised data file: the language folder in front of the name.
    std::string localisedFile(const std::string& file) const;

    // Walks "a/b/-1/c" from root: a name goes to that child, "-1" to the
    // parent. Null for an empty path or a missing step.
    static engine::Node* findChildNode(engine::Node* root, const std::string& path);

protected:
    friend class Singleton<LocaleManager>;
    LocaleManager() = default;

private:
    std::string m_language;
};
