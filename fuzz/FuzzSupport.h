// What the engine-reader fuzz targets share: a quiet log, the shipped asset
// tree (images and sheets the inputs name resolve as in the game), a private
// folder in front of the search paths for inputs that must be files, and the
// autorelease pool drained after every input so leaks show.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"

namespace fuzzsupport {

inline std::string makeFolder() {
    // a memory file system when there is one: every input is written there
    char shm[] = "/dev/shm/vornpaw-fuzz-XXXXXX";
    if (const char* made = ::mkdtemp(shm)) return std::string(made) + "/";
    std::string templ = (std::filesystem::temp_directory_path() / "vornpaw-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(templ.data());
    return (made ? std::string(made) : std::filesystem::temp_directory_path().string()) + "/";
}

// Once per process: returns the private folder (with a trailing "/").
inline const std::string& setUp() {
    static const std::string folder = [] {
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
        const std::string made = makeFolder();
        engine::FileUtils::getInstance()->addSearchPath(made, true);
        return made;
    }();
    return folder;
}

// Writes the input as the file `name` of the private folder; its asset name
// is `name` (the folder is the first search path).
inline bool writeInput(const std::string& name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen((setUp() + name).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline void drain() { engine::AutoreleasePool::getInstance().drain(); }

}  // namespace fuzzsupport
