// The text helpers every table, save key and layout caption goes through.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Cuts `text` at every `separator`, after appending one separator: every
// piece is an entry, empty ones included, so "" gives one empty entry and a
// text ending in the separator gives a final empty entry. An empty separator
// gives the whole text as the one entry.
std::vector<std::string> splits(const std::string& text, const std::string& separator);

// Cuts at the first `separator` only: (before, after). Without the separator
// the whole text is "before" and "after" is empty.
std::pair<std::string, std::string> splitsOnce(const std::string& text, const std::string& separator);

// Fills `out` (appending) with the integers of a ","-separated text; pieces
// that are not numbers read as 0.
void strVecInt(const std::string& text, std::vector<int>& out);

// "%d".
std::string intToString(int value);
