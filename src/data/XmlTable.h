// The reading rules every table shares: a file is read whole through the
// search paths; any root element name; the records are the root's first child
// of a given name and every following sibling; numbers read as their leading
// number (0 when absent or not a number), texts as "" when absent.
#pragma once

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace xmltable {

// The whole text of a table file through the search paths; "" when it is
// missing (logged).
std::string readText(const std::string& file);
// Parses a table file into `doc` and returns its root, or null for a file
// that is missing, empty or not XML (logged, except a missing file, which the
// file utilities already report).
tinyxml2::XMLElement* load(const std::string& file, tinyxml2::XMLDocument& doc);
// The same for text already in memory (the fuzz targets and tests).
tinyxml2::XMLElement* parse(const std::string& text, const std::string& what, tinyxml2::XMLDocument& doc);

// The first child named `name`; walk on with NextSiblingElement().
inline tinyxml2::XMLElement* firstRecord(tinyxml2::XMLElement* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

bool has(const tinyxml2::XMLElement* e, const char* name);
int toInt(const char* text);  // leading decimal number, clamped to int; 0 if none
double toDouble(const char* text);
int attrInt(const tinyxml2::XMLElement* e, const char* name);
float attrFloat(const tinyxml2::XMLElement* e, const char* name);
std::string attrStr(const tinyxml2::XMLElement* e, const char* name);

// A localised data file: the language folder (with "/") in front of the name.
std::string localised(const std::string& file);

// The lines of a plain-text table, each read as a number (leading number, 0
// if none), every piece counted, the one after a final newline too.
std::vector<double> loadNumberLines(const std::string& file);

}  // namespace xmltable
