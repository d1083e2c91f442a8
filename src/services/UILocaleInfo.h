// One row of the layout caption table ("xml/uiTextContent.xml", read from the
// language folder): which text widget of which screen shows which text.
#pragma once

#include <string>

struct UILocaleInfo {
    int id = 0;
    std::string name;   // the screen (layer) the row belongs to
    std::string type;   // widget kind; only "TextBMFont" rows are applied
    std::string path;   // from the screen's layout root, "/"-separated
    std::string value;  // the text, possibly with one "%s"/"%d" filled in
};
