// A reader for the flat property lists particle files are: the top-level
// dictionary's keys with their scalar values as text (booleans as "1" or
// "0"). Nested dictionaries and arrays are skipped.
#pragma once

#include <map>
#include <string>

namespace engine {

using PropertyDict = std::map<std::string, std::string>;

// False with a reason when the text is not a property list with a top-level
// dictionary.
bool parsePropertyListDict(const std::string& text, PropertyDict& out, std::string& error);

// Typed look-ups with a default for a missing or unreadable value.
float propertyFloat(const PropertyDict& dict, const std::string& key, float fallback);
int propertyInt(const PropertyDict& dict, const std::string& key, int fallback);
std::string propertyString(const PropertyDict& dict, const std::string& key, const std::string& fallback = "");

}  // namespace engine
