// The game's persistent key-value store: one small XML document, enciphered
// (StoreCipher) and written as one line of hexadecimal text to "GameData.udat"
// in the app's private data folder. Nothing is cached: every get decrypts
// and parses the whole file, every set rewrites it, so a value is on disk as
// soon as its setter returns.
//
// The file is replaced through a temporary file in the same folder (WriteIo),
// so a crash in the middle of a write leaves the previous save. White space
// after the digits (an editor's line ending) is not part of the save. A file
// that exists but holds no readable document is moved aside under a backup
// name ("GameData.udat.bad1", ...) and replaced by a store that keeps every
// value whose element still decodes whole (the blocks are enciphered one by
// one, so damage stays in the blocks it hit); the log names what was lost.
#pragma once

#include <string>
#include <vector>

#include "data/StoreCipher.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class GameData {
public:
    // Builds the path on the first call; creates the file when it is missing
    // (null when that fails), else the store.
    static GameData* getInstance();
    static void destroyInstance();

    static std::string getXMLFilePath();
    static bool isXMLFileExist();
    static void initXMLFilePath();
    // A document with the declaration and an empty "GameDataRoot".
    static bool createXMLFile();

    // The private data folder is the engine's writable folder; this points
    // the store at another file (tests). An empty path goes back to the
    // writable folder on the next use.
    static void setXMLFilePath(const std::string& fullPath);

    // The cipher settings (key and table entries); one place for both the
    // writer and the reader.
    static const StoreCipherSettings& getCipherSettings();
    static void setCipherSettings(const StoreCipherSettings& settings);

    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::vector<unsigned char> getDataForKey(const char* key,
                                             const std::vector<unsigned char>& defaultValue = {});

    // A null key, or one that is not a valid element name, is ignored (with
    // a log line for the latter).
    void setStringForKey(const char* key, const std::string& value);
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setDataForKey(const char* key, const std::vector<unsigned char>& value);

    // Every setter has already written the file (inside a batch: the batch's
    // end writes it).
    void flush() {}

    // A batch gathers the writes made while it is open into one document and
    // writes the file once, when the outermost batch ends: a crash or kill
    // before that leaves the file as it was before the batch, after it every
    // value of the batch is there (the game's settlement after a battle
    // relies on that). Reads inside a batch see its writes. Batches nest;
    // only the main thread uses them.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    static bool inBatch();

    // What the store did about a damaged save file during this run, for the
    // one notice the player gets: `Repaired` when values were kept,
    // `Restarted` when none could be. Answered once, then `None` again.
    enum class Repair { None, Repaired, Restarted };
    static Repair takeRepairNotice();

    // What can be kept of a stored file whose document does not parse: the
    // elements key-text-end that lie whole in blocks that still decode, as a
    // document of their own; the names of keys seen in the damage and not
    // kept; the blocks that were no digits or cut off. Exposed for tests and
    // the fuzz target.
    struct Salvage {
        std::string document;  // a whole plain document holding what was kept
        std::vector<std::string> kept;
        std::vector<std::string> lost;
        size_t unreadableBlocks = 0;
    };
    static Salvage salvageFileText(const std::string& fileText);

    // The plain document text of a stored file (empty when unreadable);
    // exposed for tests and the fuzz target.
    static bool decodeFileText(const std::string& fileText, std::string& plain);
    static bool isValidKey(const char* key);

private:
    GameData() = default;

    // Reads the file into `doc`; returns the root, moving an unreadable file
    // aside and starting a fresh document when needed. `rootUsable` is false
    // when nothing may be written back (the old file could not be kept).
    static tinyxml2::XMLElement* loadDocument(tinyxml2::XMLDocument& doc, bool& rootUsable);
    // Moves a file that holds no readable document aside and starts the
    // document again from what can be salvaged of `text` (its digits).
    static tinyxml2::XMLElement* repairDocument(tinyxml2::XMLDocument& doc, const std::string& text,
                                                bool& rootUsable);
    static tinyxml2::XMLElement* findKey(tinyxml2::XMLElement* root, const char* key);
    // Renames the file to the first free backup name; that name, or "" when
    // it could not be moved.
    static std::string moveAside(const std::string& path);
    static bool writeDocument(tinyxml2::XMLDocument& doc);
    const char* readValue(tinyxml2::XMLDocument& doc, const char* key);
};
