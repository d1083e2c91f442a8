/*
 * Turns property-list XML into a flat text dictionary and reads typed values back out of it. The
 * parser steps into a plist root if there is one, then pairs each key element with the sibling
 * after it. Numbers stay text until a look-up converts them, so a bad number costs one setting its
 * default and not the whole file.
 */
#include "engine/particles/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace engine {

bool parsePropertyListDict(const std::string& text, PropertyDict& out, std::string& error) {
    out.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root || std::strcmp(root->Name(), "dict") != 0) {
        error = "no top-level dictionary";
        return false;
    }
    for (const tinyxml2::XMLElement* key = root->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::strcmp(key->Name(), "key") != 0) continue;
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value) break;
        const char* k = key->GetText() ? key->GetText() : "";
        const char* type = value->Name();
        if (!std::strcmp(type, "true"))
            out[k] = "1";
        else if (!std::strcmp(type, "false"))
            out[k] = "0";
        else if (!std::strcmp(type, "real") || !std::strcmp(type, "integer") || !std::strcmp(type, "string"))
            out[k] = value->GetText() ? value->GetText() : "";
        // With the value as the current element, the loop's own step moves past it, and keys
        // inside a nested container are not visited.
        key = value;  // continue after the value
    }
    return true;
}

float propertyFloat(const PropertyDict& dict, const std::string& key, float fallback) {
    auto it = dict.find(key);
    if (it == dict.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(it->second.c_str(), &end);
    // No digits, an out-of-range number such as 1e999, and inf or nan give the fallback; trailing
    // text is ignored, so 12px reads as 12.
    if (end == it->second.c_str() || errno != 0 || !std::isfinite(v)) return fallback;
    return float(v);
}

int propertyInt(const PropertyDict& dict, const std::string& key, int fallback) {
    float v = propertyFloat(dict, key, float(fallback));
    // Bounds the value before the conversion to int; halves round away from zero, so 2.5 gives 3.
    if (v > 2e9f || v < -2e9f) return fallback;
    return int(std::lround(v));
}

std::string propertyString(const PropertyDict& dict, const std::string& key, const std::string& fallback) {
    auto it = dict.find(key);
    // A key present with empty text returns that empty text, where propertyFloat gives its
    // fallback.
    return it == dict.end() ? fallback : it->second;
}

}  // namespace engine
