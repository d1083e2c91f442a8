/*
 * Keeps string pairs in a sorted map guarded by a mutex and mirrors the whole map to one XML file.
 * The first getInstance() builds the store and loads the file; from then on reads come from memory
 * alone. The typed setters turn their value into text and meet in setValue(), which stores it and
 * writes the file at once. A dirty flag remembers a write that failed, so a later set or flush()
 * tries again. Functions ending in Locked expect the caller to hold m_mutex already.
 */
#include "engine/platform/UserDefault.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const kRootName = "userDefaultRoot";
const char* const kEntryName = "entry";

// A function-local static is built on first use, so the slot is ready even when another static
// initialiser asks for the store.
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// from_chars ignores the locale, so a file written under one locale reads
// back the same under another
template <class T>
bool parseWhole(const std::string& text, T& out) {
    // The whole text must be the number. "12" gives 12, while "12px" stops at 'p' with ptr short
    // of end and fails. Empty text, a leading space or '+', and a number too large for T fail as
    // well.
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto result = std::from_chars(begin, end, out);
    return result.ec == std::errc() && result.ptr == end;
}

std::string formatDouble(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

}  // namespace

// The instance mutex is held through load(), so a second thread arriving during the first call
// waits and never sees a half-filled store.
UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new UserDefault());
        slot->load();
    }
    return slot.get();
}

// Pointers handed out by getInstance() dangle after this, so callers must fetch the store anew.
// Nothing is written here: values whose last write failed are lost unless flush() succeeds first.
void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

// The path is fixed at construction, so a later change of the writable folder takes effect only
// after destroyInstance(). The folder ends in "/", which is why plain concatenation works.
UserDefault::UserDefault() : m_filePath(FileUtils::getInstance()->getWritablePath() + fileName()) {}

void UserDefault::load() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tells a missing file from a broken one. Without the probe, a first run would fail in
    // LoadFile and be reported as malformed.
    FILE* probe = std::fopen(m_filePath.c_str(), "rb");
    if (!probe) return;  // first run: nothing stored yet
    std::fclose(probe);

    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError error = doc.LoadFile(m_filePath.c_str());
    // The root is looked at only after a successful parse; a well-formed file with another root
    // element is treated like one that does not parse.
    const tinyxml2::XMLElement* root = error == tinyxml2::XML_SUCCESS ? doc.RootElement() : nullptr;
    if (!root || std::strcmp(root->Name(), kRootName) != 0) {
        std::string reason = error != tinyxml2::XML_SUCCESS ? doc.ErrorStr() : "unexpected root element";
        std::string aside = m_filePath + ".bad";
        // keep the broken file for inspection instead of overwriting it
        // with the next set
        FileUtils::getInstance()->removeFile(aside);
        bool moved = FileUtils::getInstance()->renameFile(m_filePath, aside);
        log("UserDefault: %s is malformed (%s); %s, starting empty", m_filePath.c_str(), reason.c_str(),
            moved ? "kept as UserDefault.xml.bad" : "could not move it aside");
        return;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(kEntryName); e;
         e = e->NextSiblingElement(kEntryName)) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        if (!key || !value) {
            log("UserDefault: entry on line %d lacks a key or value; skipped", e->GetLineNum());
            continue;
        }
        // When a key appears twice in the file, the later entry wins.
        m_values[key] = value;
    }
}

// Call with m_mutex held. The text is copied out so that the numeric and bool getters can drop the
// lock before they convert or log; out is left untouched when the key is missing.
bool UserDefault::findLocked(const std::string& key, std::string& out) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    out = it->second;
    return true;
}

// Accepts exactly "true", "1", "false" and "0", so an integer stored as 0 or 1 also reads as a
// bool, while "True" or "2" gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!findLocked(key, text)) return defaultValue;
    }
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    log("UserDefault: value of %s is not a bool; using the default", key.c_str());
    return defaultValue;
}

// A value stored as a float, such as "4.5", is not cut down to 4: the parse stops at the point and
// the default is returned.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!findLocked(key, text)) return defaultValue;
    }
    int value = 0;
    if (parseWhole(text, value)) return value;
    log("UserDefault: value of %s is not an integer; using the default", key.c_str());
    return defaultValue;
}

// A key stored as an integer reads fine here: "4" gives 4.0.
float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!findLocked(key, text)) return defaultValue;
    }
    float value = 0;
    if (parseWhole(text, value)) return value;
    log("UserDefault: value of %s is not a number; using the default", key.c_str());
    return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!findLocked(key, text)) return defaultValue;
    }
    double value = 0;
    if (parseWhole(text, value)) return value;
    log("UserDefault: value of %s is not a number; using the default", key.c_str());
    return defaultValue;
}

// No conversion, so whatever was stored comes back as its text: a bool as "true" or "false".
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    return findLocked(key, text) ? text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { setValue(key, value ? "true" : "false"); }

void UserDefault::setIntegerForKey(const std::string& key, int value) { setValue(key, std::to_string(value)); }

// enough digits that the value reads back exactly
void UserDefault::setFloatForKey(const std::string& key, float value) { setValue(key, formatDouble(value, 9)); }

// A double needs up to 17 significant digits to read back as the same value; 0.1 is stored as
// 0.10000000000000001.
void UserDefault::setDoubleForKey(const std::string& key, double value) { setValue(key, formatDouble(value, 17)); }

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { setValue(key, value); }

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.count(key) != 0;
}

// Deleting an unknown key returns before the file is touched.
void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_values.erase(key) == 0) return;
    m_dirty = true;
    writeLocked();
}

void UserDefault::setValue(const std::string& key, std::string value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(key);
    // Setting an unchanged value costs no disk write. The m_dirty test matters after a failed
    // write: the map already holds the new value, so without it setting the same value again would
    // return here and never retry.
    if (it != m_values.end() && it->second == value && !m_dirty) return;
    m_values[key] = std::move(value);
    m_dirty = true;
    writeLocked();
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A clean store answers true without touching the disk; otherwise the result is that of the
    // new attempt.
    return !m_dirty || writeLocked();
}

// Call with m_mutex held; the mutex is not recursive, so nothing called from here may use the
// public methods of this store. The file is rebuilt in full from the map each time, in key order,
// so anything in the old file that load() did not take in disappears.
bool UserDefault::writeLocked() {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(kRootName);
    doc.InsertEndChild(root);
    for (const auto& [key, value] : m_values) {
        tinyxml2::XMLElement* e = doc.NewElement(kEntryName);
        e->SetAttribute("key", key.c_str());
        e->SetAttribute("value", value.c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // the printer's size counts the terminating zero
    std::string text(printer.CStr(), printer.CStrSize() > 0 ? size_t(printer.CStrSize() - 1) : 0);
    if (!FileUtils::getInstance()->writeStringToFile(text, m_filePath)) {
        log("UserDefault: could not write %s; the values stay in memory", m_filePath.c_str());
        return false;
    }
    // Cleared only after the write succeeded; the early return above leaves the flag set, which is
    // what makes the retry happen.
    m_dirty = false;
    return true;
}

}  // namespace engine
