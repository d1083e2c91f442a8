#include "data/GameData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "data/WriteIo.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

const char* const kFileName = "GameData.udat";
const char* const kRootName = "GameDataRoot";

std::string g_filePath;
bool g_pathBuilt = false;
GameData* g_instance = nullptr;

// the open batch: its document and its depth (main thread only)
XMLDocument* g_batchDoc = nullptr;
int g_batchDepth = 0;
bool g_batchUsable = true;

StoreCipherSettings& settings() {
    static StoreCipherSettings s;
    return s;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const std::vector<unsigned char>& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        const uint32_t a = data[i];
        const uint32_t b = i + 1 < data.size() ? data[i + 1] : 0;
        const uint32_t c = i + 2 < data.size() ? data[i + 2] : 0;
        const uint32_t v = (a << 16) | (b << 8) | c;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < data.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

// Characters outside the alphabet (line breaks, padding) are skipped.
std::vector<unsigned char> base64Decode(const std::string& text) {
    std::vector<unsigned char> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        const char* p = ch ? std::strchr(kBase64, ch) : nullptr;
        if (!p) continue;
        acc = (acc << 6) | static_cast<uint32_t>(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
        }
    }
    return out;
}

bool sameSettings(const StoreCipherSettings& a, const StoreCipherSettings& b) {
    return a.key == b.key && a.sbox6Row1Col6 == b.sbox6Row1Col6 && a.sbox7Row1Col5 == b.sbox7Row1Col5 &&
           a.pc2Entry34 == b.pc2Entry34;
}

// The file as this process last read or wrote it, with its decryption. The
// decryption is a pure function of the bytes and the settings, so whenever
// the file read back is byte for byte the same (under the same settings) it
// need not be decrypted again, and a block of a new text that equals the old
// block at the same place enciphers to the old 16 digits. The file is still
// read on every access; nothing is ever answered from here without that.
struct LastFile {
    bool valid = false;
    StoreCipherSettings settings;
    std::string hex;     // the file's exact bytes
    std::string blocks;  // their decryption, whole blocks (filler included)
};

std::mutex g_lastMutex;
LastFile g_last;

std::atomic<int> g_repairNotice{static_cast<int>(GameData::Repair::None)};

// An editor's line ending or a stray newline after the digits is not part of
// the save: white space is never a digit, so it can only be trailing noise.
void trimTrailingSpace(std::string& text) {
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    text.resize(end);
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':'; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

// The name at `at` (just after '<' or "</"), ASCII only: a damaged block
// reads as arbitrary bytes, and no key of ours is anything but ASCII.
size_t nameLength(const std::string& text, size_t at) {
    if (at >= text.size() || !isNameStart(static_cast<unsigned char>(text[at]))) return 0;
    size_t end = at + 1;
    while (end < text.size() && isNameChar(static_cast<unsigned char>(text[end]))) ++end;
    return end - at;
}

// Text a writer of ours could have printed: no control characters besides
// line breaks and tabs, no zero byte (damage decrypts to any byte), and
// well-formed UTF-8.
bool isPrintedText(const char* p, size_t n) {
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
            ++i;
            continue;
        }
        size_t more = 0;
        uint32_t code = 0;
        if ((c & 0xe0) == 0xc0) {
            more = 1;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            more = 2;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= n) return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(p[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            code = (code << 6) | (d & 0x3f);
        }
        const uint32_t least = more == 1 ? 0x80 : (more == 2 ? 0x800 : 0x10000);
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += more + 1;
    }
    return true;
}

// The whole file in one string; false on a read error. A regular file
// usually takes one read: the buffer is one byte larger than the file, and a
// short read of a regular file is its end.
bool readWholeFile(int fd, std::string& text) {
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    const bool regular = known && S_ISREG(st.st_mode);
    text.resize((known && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0) + 1);
    size_t used = 0;
    for (;;) {
        if (used == text.size()) text.resize(text.size() * 2 + 4096);
        const ssize_t n = ::read(fd, &text[used], text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        used += static_cast<size_t>(n);
        if (n == 0 || (regular && used < text.size())) break;
    }
    text.resize(used);
    return true;
}

// The printed document enciphered into `hex`, reusing the digits of blocks
// that did not change since `last` (when it describes the same settings).
void encipherDocument(const char* plain, size_t size, const StoreCipher& cipher, const LastFile* last,
                      std::string& hex, std::string& blocks) {
    const size_t count = (size + 7) / 8;
    blocks.assign(count * 8, '\0');
    std::memcpy(&blocks[0], plain, size);
    hex.resize(count * 16);
    const size_t reusable = last ? last->hex.size() / 16 : 0;
    uint64_t pending[64];
    size_t where[64];
    size_t waiting = 0;
    auto encipherPending = [&]() {
        cipher.encryptBlocks(pending, waiting);
        for (size_t i = 0; i < waiting; ++i) StoreCipher::blockToHex(pending[i], &hex[where[i] * 16]);
        waiting = 0;
    };
    for (size_t b = 0; b < count; ++b) {
        const char* block = blocks.data() + b * 8;
        if (b < reusable && std::memcmp(last->blocks.data() + b * 8, block, 8) == 0) {
            std::memcpy(&hex[b * 16], last->hex.data() + b * 16, 16);
            continue;
        }
        pending[waiting] = StoreCipher::loadBlock(reinterpret_cast<const unsigned char*>(block));
        where[waiting] = b;
        if (++waiting == 64) encipherPending();
    }
    if (waiting > 0) encipherPending();
}

std::string formatDouble(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

}  // namespace

GameData* GameData::getInstance() {
    if (!g_pathBuilt) initXMLFilePath();
    if (!isXMLFileExist() && !createXMLFile()) return nullptr;
    if (!g_instance) g_instance = new GameData();
    return g_instance;
}

void GameData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::string GameData::getXMLFilePath() {
    if (!g_pathBuilt) initXMLFilePath();
    return g_filePath;
}

void GameData::initXMLFilePath() {
    if (g_filePath.empty()) g_filePath = engine::FileUtils::getInstance()->getWritablePath() + kFileName;
    g_pathBuilt = true;
}

void GameData::setXMLFilePath(const std::string& fullPath) {
    g_filePath = fullPath;
    g_pathBuilt = !fullPath.empty();
}

bool GameData::isXMLFileExist() {
    FILE* f = std::fopen(getXMLFilePath().c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool GameData::createXMLFile() {
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    doc.InsertEndChild(doc.NewElement(kRootName));
    return writeDocument(doc);
}

const StoreCipherSettings& GameData::getCipherSettings() { return settings(); }
void GameData::setCipherSettings(const StoreCipherSettings& s) { settings() = s; }

bool GameData::decodeFileText(const std::string& fileText, std::string& plain) {
    const StoreCipher cipher(settings());
    std::string hex = fileText;
    trimTrailingSpace(hex);
    if (!cipher.decryptFromHex(hex, plain)) return false;
    // the text ends at the first zero byte: the padding of the last block
    const size_t zero = plain.find('\0');
    if (zero != std::string::npos) plain.resize(zero);
    return true;
}

GameData::Repair GameData::takeRepairNotice() {
    return static_cast<Repair>(g_repairNotice.exchange(static_cast<int>(Repair::None)));
}

GameData::Salvage GameData::salvageFileText(const std::string& fileText) {
    Salvage result;
    std::string hex = fileText;
    trimTrailingSpace(hex);
    // Each block on its own: a group that is not 16 digits stands for 8 zero
    // bytes, which no kept element may contain; a cut-off group is dropped.
    const StoreCipher cipher(settings());
    const size_t groups = hex.size() / 16;
    std::string plain(groups * 8, '\0');
    std::string block;
    for (size_t g = 0; g < groups; ++g) {
        if (cipher.decryptFromHex(hex.data() + g * 16, 16, block) && block.size() == 8) {
            std::memcpy(&plain[g * 8], block.data(), 8);
        } else {
            ++result.unreadableBlocks;
        }
    }
    if (hex.size() % 16) ++result.unreadableBlocks;

    // Leaf elements "<key>text</key>" as the printer writes them, each one
    // whole in readable text and a document of its own; the first of a name
    // wins, as for a reader of the whole document.
    std::string kept;
    std::set<std::string> keptNames, seenNames;
    std::vector<std::string> seenOrder;
    auto sawName = [&](size_t at, size_t length) {
        std::string name = plain.substr(at, length);
        if (name != kRootName && seenNames.insert(name).second) seenOrder.push_back(name);
    };
    size_t pos = 0;
    while ((pos = plain.find('<', pos)) != std::string::npos) {
        const bool closing = pos + 1 < plain.size() && plain[pos + 1] == '/';
        const size_t nameAt = pos + (closing ? 2 : 1);
        const size_t length = nameLength(plain, nameAt);
        if (length == 0 || nameAt + length >= plain.size() || plain[nameAt + length] != '>') {
            ++pos;
            continue;
        }
        sawName(nameAt, length);
        if (closing) {
            pos = nameAt + length;
            continue;
        }
        const std::string name = plain.substr(nameAt, length);
        const size_t textAt = nameAt + length + 1;
        const size_t textEnd = plain.find('<', textAt);
        if (textEnd == std::string::npos) break;
        const std::string endTag = "</" + name + ">";
        if (textEnd == textAt || plain.compare(textEnd, endTag.size(), endTag) != 0 ||
            !isPrintedText(plain.data() + textAt, textEnd - textAt)) {
            pos = textEnd;
            continue;
        }
        const size_t elementEnd = textEnd + endTag.size();
        const std::string element = plain.substr(pos, elementEnd - pos);
        XMLDocument check;
        if (check.Parse(element.c_str(), element.size()) == tinyxml2::XML_SUCCESS && check.RootElement() &&
            !keptNames.count(name)) {
            keptNames.insert(name);
            result.kept.push_back(name);
            kept += "    " + element + "\n";
        }
        pos = elementEnd;
    }
    for (const std::string& name : seenOrder)
        if (!keptNames.count(name)) result.lost.push_back(name);
    result.document = std::string(kDeclaration) + "<" + kRootName + ">\n" + kept + "</" + kRootName + ">\n";
    return result;
}

bool GameData::isValidKey(const char* key) {
    if (!key || !*key) return false;
    auto nameStart = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; };
    if (!nameStart(static_cast<unsigned char>(key[0]))) return false;
    for (const char* p = key; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!(nameStart(c) || std::isdigit(c) || c == '-' || c == '.')) return false;
    }
    return true;
}

std::string GameData::moveAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string backup = path + ".bad" + std::to_string(n);
        FILE* f = std::fopen(backup.c_str(), "rb");
        if (f) {
            std::fclose(f);
            continue;
        }
        if (std::rename(path.c_str(), backup.c_str()) == 0) return backup;
        break;
    }
    return "";
}

XMLElement* GameData::loadDocument(XMLDocument& doc, bool& rootUsable) {
    rootUsable = true;
    if (g_batchDoc) {
        rootUsable = g_batchUsable;
        g_batchDoc->DeepCopy(&doc);
        return doc.RootElement();
    }
    const std::string path = getXMLFilePath();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file at all: the store starts empty, as on a first launch.
        doc.Clear();
        doc.InsertEndChild(doc.NewDeclaration());
        return doc.InsertEndChild(doc.NewElement(kRootName))->ToElement();
    }
    std::string text;
    const bool readError = !readWholeFile(fd, text);
    ::close(fd);
    if (readError) {
        engine::log("GameData: cannot read the save [%s]; nothing is written until it reads again", path.c_str());
        rootUsable = false;
        return nullptr;
    }
    trimTrailingSpace(text);

    XMLElement* root = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lastMutex);
        const bool known = g_last.valid && sameSettings(g_last.settings, settings()) && g_last.hex == text;
        if (!known) {
            g_last.valid = StoreCipher(settings()).decryptFromHex(text, g_last.blocks);
            if (g_last.valid) {
                g_last.settings = settings();
                g_last.hex = text;
            }
        }
        if (g_last.valid) {
            // the text ends at the first zero byte: the padding of the last block
            const char* plain = g_last.blocks.data();
            const void* zero = std::memchr(plain, 0, g_last.blocks.size());
            const size_t size = zero ? static_cast<size_t>(static_cast<const char*>(zero) - plain) : g_last.blocks.size();
            // a damaged block decrypts to arbitrary bytes, which the parser
            // may take as text; a document of ours never holds such bytes
            if (size > 0 && isPrintedText(plain, size) && doc.Parse(plain, size) == tinyxml2::XML_SUCCESS)
                root = doc.RootElement();
        }
    }
    if (root) return root;
    return repairDocument(doc, text, rootUsable);
}

XMLElement* GameData::repairDocument(XMLDocument& doc, const std::string& text, bool& rootUsable) {
    // The damaged file is kept as it was, the values that survived go on.
    const std::string path = getXMLFilePath();
    const Salvage salvage = salvageFileText(text);
    const std::string backup = moveAside(path);
    if (backup.empty()) {
        // Nothing may be written over the only copy; what was salvaged is
        // still read, from memory.
        if (engine::isFirstReport("GameData: cannot move aside " + path))
            engine::log("GameData: the save [%s] holds no readable document and cannot be moved aside; leaving it "
                        "untouched (%zu values still read)",
                        path.c_str(), salvage.kept.size());
        rootUsable = false;
        doc.Clear();
        if (doc.Parse(salvage.document.c_str(), salvage.document.size()) != tinyxml2::XML_SUCCESS) return nullptr;
        return doc.RootElement();
    }
    std::string lost;
    for (const std::string& name : salvage.lost) lost += (lost.empty() ? "" : ", ") + name;
    if (salvage.kept.empty()) {
        engine::log("GameData: the save [%s] holds no readable document; kept it as [%s] and started a fresh one",
                    path.c_str(), backup.c_str());
    } else {
        engine::log("GameData: the save [%s] was damaged (%zu unreadable blocks); kept it as [%s] and repaired it: "
                    "%zu values kept",
                    path.c_str(), salvage.unreadableBlocks, backup.c_str(), salvage.kept.size());
    }
    if (!lost.empty()) engine::log("GameData: values lost from the damaged save: %s", lost.c_str());
    g_repairNotice = static_cast<int>(salvage.kept.empty() ? Repair::Restarted : Repair::Repaired);

    doc.Clear();
    XMLElement* root = nullptr;
    if (doc.Parse(salvage.document.c_str(), salvage.document.size()) == tinyxml2::XML_SUCCESS) root = doc.RootElement();
    if (!root) {
        doc.Clear();
        doc.InsertEndChild(doc.NewDeclaration());
        root = doc.InsertEndChild(doc.NewElement(kRootName))->ToElement();
    }
    writeDocument(doc);
    return root;
}

XMLElement* GameData::findKey(XMLElement* root, const char* key) {
    for (XMLElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), key) == 0) return e;
    }
    return nullptr;
}

bool GameData::writeDocument(XMLDocument& doc) {
    if (g_batchDoc) {
        doc.DeepCopy(g_batchDoc);
        return true;
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const size_t size = printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0;
    const StoreCipher cipher(settings());
    std::lock_guard<std::mutex> lock(g_lastMutex);
    const bool reuse = g_last.valid && sameSettings(g_last.settings, settings());
    std::string hex, blocks;
    encipherDocument(printer.CStr(), size, cipher, reuse ? &g_last : nullptr, hex, blocks);
    if (!WriteIo::getInstance()->saveFile(hex, getXMLFilePath())) return false;
    g_last.valid = true;
    g_last.settings = settings();
    g_last.hex.swap(hex);
    g_last.blocks.swap(blocks);
    return true;
}

const char* GameData::readValue(XMLDocument& doc, const char* key) {
    if (!key) return nullptr;
    bool usable = true;
    XMLElement* element = findKey(loadDocument(doc, usable), key);
    if (!element) return nullptr;
    const XMLNode* first = element->FirstChild();
    if (!first) return nullptr;
    return first->Value();
}

std::string GameData::getStringForKey(const char* key, const std::string& defaultValue) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* value = readValue(doc, key);
    return value ? std::string(value) : defaultValue;
}

int GameData::getIntegerForKey(const char* key, int defaultValue) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* value = readValue(doc, key);
    if (!value) return defaultValue;
    const long long v = std::strtoll(value, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

bool GameData::getBoolForKey(const char* key, bool defaultValue) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* value = readValue(doc, key);
    return value ? std::strcmp(value, "true") == 0 : defaultValue;
}

float GameData::getFloatForKey(const char* key, float defaultValue) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* value = readValue(doc, key);
    return value ? static_cast<float>(std::strtod(value, nullptr)) : defaultValue;
}

double GameData::getDoubleForKey(const char* key, double defaultValue) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* value = readValue(doc, key);
    return value ? std::strtod(value, nullptr) : defaultValue;
}

std::vector<unsigned char> GameData::getDataForKey(const char* key, const std::vector<unsigned char>& defaultValue) {
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* value = readValue(doc, key);
    return value ? base64Decode(value) : defaultValue;
}

void GameData::setStringForKey(const char* key, const std::string& value) {
    if (!key) return;
    if (!isValidKey(key)) {
        // an invalid element name would print a document no reader can parse
        engine::log("GameData: the key [%s] is not a valid element name; not saved", key);
        return;
    }
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    bool usable = true;
    XMLElement* root = loadDocument(doc, usable);
    if (!usable || !root) return;
    if (XMLElement* element = findKey(root, key)) {
        XMLNode* first = element->FirstChild();
        if (first && first->ToText()) {
            first->SetValue(value.c_str());
        } else {
            element->InsertFirstChild(doc.NewText(value.c_str()));
        }
    } else {
        XMLElement* added = doc.NewElement(key);
        added->InsertEndChild(doc.NewText(value.c_str()));
        root->InsertEndChild(added);
    }
    writeDocument(doc);
}

void GameData::setIntegerForKey(const char* key, int value) { setStringForKey(key, std::to_string(value)); }
void GameData::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }
void GameData::setFloatForKey(const char* key, float value) { setStringForKey(key, formatDouble(value)); }
void GameData::setDoubleForKey(const char* key, double value) { setStringForKey(key, formatDouble(value)); }
void GameData::setDataForKey(const char* key, const std::vector<unsigned char>& value) {
    setStringForKey(key, base64Encode(value));
}

GameData::Batch::Batch() {
    if (g_batchDepth++ > 0) return;
    auto* doc = new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    bool usable = true;
    XMLElement* root = loadDocument(*doc, usable);
    g_batchUsable = usable && root;
    if (!root) {
        doc->Clear();
        doc->InsertEndChild(doc->NewDeclaration());
        doc->InsertEndChild(doc->NewElement(kRootName));
    }
    g_batchDoc = doc;
}

GameData::Batch::~Batch() {
    if (--g_batchDepth > 0) return;
    XMLDocument* doc = g_batchDoc;
    g_batchDoc = nullptr;
    if (g_batchUsable && !writeDocument(*doc)) engine::log("GameData: the batch of writes could not be saved");
    delete doc;
}

bool GameData::inBatch() { return g_batchDoc != nullptr; }
