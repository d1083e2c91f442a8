// GameConfig: the tutorial's steps and dialog lines, and the start-up preset
// of the tutorial step.
#include <tinyxml2.h>

#include <cstdlib>

#include "app/StringUtils.h"
#include "data/GameConfig.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using namespace xmltable;

namespace {

// Both loaders pass this name to firstRecord, so the guide steps and the dialog lines are found
// through the same record name.
const char* const kGuideRecord = "sample";

// "x,y": anything but exactly two pieces is (0, 0)
engine::Vec2 readPos(const XMLElement* e) {
    // "120,-40" gives (120, -40), while "120" or "1,2,3" has the wrong number of pieces and falls
    // back to the default vector.
    const std::vector<std::string> pieces = splits(attrStr(e, "pos"), ",");
    if (pieces.size() != 2) return engine::Vec2();
    return engine::Vec2(static_cast<float>(toDouble(pieces[0].c_str())), static_cast<float>(toDouble(pieces[1].c_str())));
}

}  // namespace

void GameConfig::loadGuideData(int from) { loadGuideFromText(readText("xml/guide.xml"), from); }

void GameConfig::loadGuideFromText(const std::string& xml, int from) {
    // Cleared before parsing, so a second load with another `from` replaces the steps instead of
    // adding to them, and text without records leaves the table empty.
    m_guides.clear();
    // The document owns the elements the loop walks, so it has to outlive the loop.
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(parse(xml, "xml/guide.xml", doc), kGuideRecord); e; e = e->NextSiblingElement()) {
        GameGuideInfo info;
        info.sid = attrInt(e, "sid");
        info.parentsid = attrInt(e, "parentsid");
        info.type = attrInt(e, "type");
        info.target = attrStr(e, "target");
        info.dialogs = attrInt(e, "dialogs");
        info.dialoge = attrInt(e, "dialoge");
        info.pos = readPos(e);
        info.desc = attrStr(e, "desc");
        // Either number reaching `from` keeps the row: with from = 100, sid 99 with parentsid 102
        // stays, and sid 99 with parentsid 98 goes. Dropped rows never enter the map, so they
        // don't block a later row with the same sid.
        if (info.sid < from && info.parentsid < from) continue;
        m_guides.emplace(info.sid, std::move(info));  // a repeated sid keeps the first row
    }
}

// The dialog path goes through localised(), unlike the guide's.
void GameConfig::loadDialogData() { loadDialogFromText(readText(localised("xml/chat.xml"))); }

void GameConfig::loadDialogFromText(const std::string& xml) {
    m_dialogs.clear();
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    for (XMLElement* e = firstRecord(parse(xml, "xml/chat.xml", doc), kGuideRecord); e; e = e->NextSiblingElement()) {
        DialogChatInfo info;
        info.sid = attrInt(e, "sid");
        info.pic = attrStr(e, "pic");
        info.name = attrStr(e, "name");
        info.nexttip = attrStr(e, "nexttip");
        info.desc = attrStr(e, "desc");
        // As with the guide steps, emplace leaves an existing sid untouched, so the first row
        // wins.
        m_dialogs.emplace(info.sid, std::move(info));
    }
}

// Returning a copy keeps the caller's record valid after a reload clears the map.
GameGuideInfo GameConfig::getGuideInfo(int sid) const {
    auto it = m_guides.find(sid);
    return it == m_guides.end() ? GameGuideInfo() : it->second;
}

DialogChatInfo GameConfig::getDialogInfo(int sid) const {
    auto it = m_dialogs.find(sid);
    return it == m_dialogs.end() ? DialogChatInfo() : it->second;
}

int GameConfig::parseGuidePreset(const std::string& text) {
    if (text == "done") return kGuideDoneStep;
    // Digits only, so signs and spaces are refused; at most six of them, so the value handed to
    // atoi stays within 999999 and can't overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return -1;
    const int step = std::atoi(text.c_str());
    // "0" is refused too, because 0 means "no preset" to getGuidePreset; "007" gives 7.
    return step > 0 ? step : -1;
}

int GameConfig::getGuidePreset() const {
    // A preset set in code wins even when it is 0, which hides the environment variable until
    // clearGuidePreset.
    if (m_guidePresetSet) return m_guidePreset;
    const char* env = std::getenv("VORNPAW_GUIDE");
    if (!env || !*env) return 0;
    const int step = parseGuidePreset(env);
    // The parser's -1 is turned into 0 here, so callers never see it from the environment.
    if (step < 0) {
        engine::log("VORNPAW_GUIDE=\"%s\" is neither \"done\" nor a step number; the saved step counts", env);
        return 0;
    }
    return step;
}
