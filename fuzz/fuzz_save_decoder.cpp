// The save store's reader on any file content: decoding, parsing, the
// recovery path, and a write back. It must never crash or leak.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/GameData.h"
#include "data/WriteIo.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
std::string folder() {
    static std::string path = [] {
        // a memory file system when there is one: every run writes the file
        char shm[] = "/dev/shm/vornpaw-fuzz-save-XXXXXX";
        if (const char* made = mkdtemp(shm)) return std::string(made) + "/";
        std::string templ = (std::filesystem::temp_directory_path() / "vornpaw-fuzz-save-XXXXXX").string();
        const char* made = mkdtemp(templ.data());
        return (made ? std::string(made) : std::filesystem::temp_directory_path().string()) + "/";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink([](const std::string&) {});
    WriteIo::getInstance()->setSyncToDisk(false);  // durability is not what is tested here
    const std::string path = folder() + "GameData.udat";
    GameData::setXMLFilePath(path);
    for (int n = 1; n < 4; ++n) std::remove((path + ".bad" + std::to_string(n)).c_str());
    // half the inputs as they are, half as the hexadecimal of a plain document
    std::string content(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) content = StoreCipher(GameData::getCipherSettings()).encryptToHex(content.substr(1));
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    std::string plain;
    GameData::decodeFileText(content, plain);
    if (GameData* store = GameData::getInstance()) {
        store->getStringForKey("s15c2sa1d13D1QEE");
        store->getIntegerForKey("fanoidsoaijdgfjk");
        store->getDataForKey("blob");
        store->setStringForKey("fnhgkywgdsfr31412fas", "first");
        store->getStringForKey("fnhgkywgdsfr31412fas");
    }
    return 0;
}
