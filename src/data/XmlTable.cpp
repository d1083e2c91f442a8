#include "data/XmlTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/StringUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "services/LocaleManager.h"

namespace xmltable {

// The returned root belongs to doc and is valid only while doc lives and is not parsed again.
tinyxml2::XMLElement* parse(const std::string& text, const std::string& what, tinyxml2::XMLDocument& doc) {
    // tinyxml2 reports an empty document as an error, so this avoids a second log line after
    // readText has reported a missing file.
    if (text.empty()) return nullptr;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("table [%s] is not readable XML (%s, line %d); using no rows", what.c_str(), doc.ErrorName(),
                    doc.ErrorLineNum());
        return nullptr;
    }
    return doc.RootElement();
}

std::string readText(const std::string& file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(file);
    if (full.empty()) {
        engine::log("table [%s] not found; using no rows", file.c_str());
        return std::string();
    }
    return files->getStringFromFile(full);
}

tinyxml2::XMLElement* load(const std::string& file, tinyxml2::XMLDocument& doc) {
    return parse(readText(file), file, doc);
}

bool has(const tinyxml2::XMLElement* e, const char* name) { return e && e->Attribute(name) != nullptr; }

// Reads into 64 bits and then limits: "12abc" gives 12 and "3000000000" gives INT_MAX. Text too
// long even for 64 bits stops at the long long limit and is cut the same way.
int toInt(const char* text) {
    if (!text) return 0;
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double toDouble(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

int attrInt(const tinyxml2::XMLElement* e, const char* name) { return e ? toInt(e->Attribute(name)) : 0; }

float attrFloat(const tinyxml2::XMLElement* e, const char* name) {
    return e ? static_cast<float>(toDouble(e->Attribute(name))) : 0.f;
}

std::string attrStr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? std::string(v) : std::string();
}

std::string localised(const std::string& file) {
    std::string folder = LocaleManager::getInstance()->getCurrentLanguage();
    if (!folder.empty() && folder.back() != '/') folder += "/";
    return folder + file;
}

std::vector<double> loadNumberLines(const std::string& file) {
    std::vector<double> values;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(file);
    if (full.empty()) return values;
    const std::string text = files->getStringFromFile(full);
    if (text.empty()) return values;
    // A carriage return left at the end of a line does no harm, since strtod stops at it.
    for (const std::string& line : splits(text, "\n")) values.push_back(toDouble(line.c_str()));
    return values;
}

}  // namespace xmltable
