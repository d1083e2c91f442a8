// The engine's plain key-value store for small settings that must survive a
// restart (not the game's enciphered save).
//
// The store lives in "UserDefault.xml" in FileUtils::getWritablePath(), a
// readable XML file:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <userDefaultRoot>
//       <entry key="m_remainCount" value="4"/>
//   </userDefaultRoot>
//
// Every value is kept as text and converted when read, so a key written as an
// integer can be read back as a string. The file is read once, on the first
// getInstance(), and the values stay in memory; every set rewrites the file
// (atomically, through a temporary file), so nothing is lost if the process
// dies. A file that does not parse is logged, moved aside to
// "UserDefault.xml.bad" and the store starts empty.
//
// Thread-safe; normally used from the main thread only.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets the loaded store; the next getInstance() reads the file again
    // from the then-current writable path.
    static void destroyInstance();

    // The file's name inside the writable folder.
    static const char* fileName() { return "UserDefault.xml"; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes the store if anything changed since the last write (a write
    // that failed is retried here). True when the file is up to date.
    bool flush();

    // Full path of the file this store reads and writes.
    const std::string& getFilePath() const { return m_filePath; }

private:
    UserDefault();
    void load();
    bool findLocked(const std::string& key, std::string& out) const;
    void setValue(const std::string& key, std::string value);
    bool writeLocked();

    mutable std::mutex m_mutex;
    std::string m_filePath;
    std::map<std::string, std::string> m_values;
    bool m_dirty = false;
};

}  // namespace engine
