// The current language folder ("" for the plain Chinese files, "en_US" for
// English), used to pick localised data files, pictures and layout texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "services/UILocaleInfo.h"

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
    // loads all its tables and the saved progress, and the caption table is
    // read last.
    void initLanguage(const std::string& language);

    // The layout caption table from the language folder (empty with the
    // plain files, or when the file is missing or unreadable: logged).
    void loadUILcaleData();
    void loadUILcaleDataFromText(const std::string& xml);
    std::vector<UILocaleInfo> getUILocaleDataByName(const std::string& name) const;
    const std::vector<UILocaleInfo>& getUILocaleData() const { return m_uiRows; }

    // With a language set: the picture of an image view, a button (its
    // normal image) or a sprite becomes generatePath(dir, file). Nothing
    // happens with the plain files or another kind of node.
    void translateStatic(engine::Node* widget, const std::string& dir, const std::string& file) const;
    // With a language set: every caption row of `screenName`, in file order,
    // sets its text widget's text; with replacements, the first key (in key
    // order) found in the row's path fills the text's one placeholder.
    void translateUIContent(const std::string& screenName, engine::Node* root,
                            const std::map<std::string, std::string>* replacements) const;
    // `format` with its first conversion ("%s", "%d", "%2d", ...) replaced by
    // `arg` and "%%" by "%"; never reads a missing argument.
    static std::string formatOne(const std::string& format, const std::string& arg);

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
    std::vector<UILocaleInfo> m_uiRows;
};
