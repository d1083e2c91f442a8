/*
 * Reads settings from the attributes of an XML file's root element and keeps only those that have
 * the expected form. load picks one file, the writable folder's copy before the one
 * fullPathForFilename finds, and parse checks each attribute through a table of name, target, test
 * and description. The caller gets a settings object in any case; a field that is missing or fails
 * its test is left as constructed.
 */
#include "services/PlatformSettings.h"

#include <tinyxml2.h>

#include <cctype>
#include <functional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

bool allOf(const std::string& s, size_t length, int (*pred)(int)) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!pred(static_cast<unsigned char>(c))) return false;
    return true;
}

// isgraph leaves out the space, so a value containing one is rejected.
int isPrintable(int c) { return std::isgraph(c); }

bool isWebAddress(const std::string& s) {
    if (s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0) return false;
    for (char c : s)
        if (!std::isgraph(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

PlatformSettings PlatformSettings::parse(const std::string& xml, const std::string& source) {
    PlatformSettings settings;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        engine::log("PlatformSettings: %s does not parse; no settings", source.c_str());
        return settings;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    struct Field {
        const char* name;
        std::string* target;
        std::function<bool(const std::string&)> valid;
        const char* form;
    };
    // The targets point into settings above, so the table must not outlive it. A row's test and
    // its form text have to change together, as the log quotes the form.
    const Field fields[] = {
        {"shareAppKey", &settings.shareAppKey, [](const std::string& v) { return allOf(v, 24, std::isxdigit); },
         "24 hexadecimal characters"},
        {"messagingAppId", &settings.messagingAppId, [](const std::string& v) { return allOf(v, 18, isPrintable); },
         "18 characters"},
        {"messagingAppSecret", &settings.messagingAppSecret,
         [](const std::string& v) { return allOf(v, 32, std::isxdigit); }, "32 hexadecimal characters"},
        {"socialAppId", &settings.socialAppId, [](const std::string& v) { return allOf(v, 16, std::isdigit); },
         "16 decimal digits"},
        {"pictureHost", &settings.pictureHost, isWebAddress, "an http:// or https:// address"},
    };
    for (const Field& f : fields) {
        const char* value = root->Attribute(f.name);
        if (!value || !*value) continue;
        // Fields are judged one by one: a socialAppId of 15 digits is left empty and the others
        // are still read. The log names the field, not its value.
        if (!f.valid(value)) {
            engine::log("PlatformSettings: %s in %s is not %s; left empty", f.name, source.c_str(), f.form);
            continue;
        }
        *f.target = value;
    }
    return settings;
}

PlatformSettings PlatformSettings::load() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->getWritablePath() + fileName();
    if (!files->isFileExist(path)) path = files->fullPathForFilename(fileName());
    if (path.empty() || !files->isFileExist(path)) return PlatformSettings();
    return parse(files->getStringFromFile(path), path);
}
