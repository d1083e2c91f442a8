/*
 * Asks the file system, and the engine's file lookup for a level, whether a run can start, and
 * words the first problem found as a message. The checks share no state and change nothing; the
 * level check depends on the asset root already being set.
 */
#include "StartupChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "engine/platform/FileUtils.h"

namespace startup {
namespace {

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isSet(const char* value) { return value && *value; }

}  // namespace

std::string checkAssetTree(const std::string& root) {
    if (!isFolder(root)) return "no asset tree at " + root + " (there is no such folder)";
    // An empty root has failed isFolder() by now, so back() has a character to read.
    const std::string base = root.back() == '/' ? root : root + "/";
    if (!isFolder(base + "xml") || !isFolder(base + "res"))
        return "no asset tree at " + root + " (it needs the folders xml/ and res/)";
    return "";
}

std::string checkDataDir(const std::string& path) {
    // "saves//" becomes "saves", but "/" stays whole.
    std::string dir = path;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return "cannot create the data folder " + dir;
    if (!S_ISDIR(st.st_mode)) return "the data folder " + dir + " is not a folder; saves could not be written";
    // Creating a file needs the right to enter the folder as well as to write in it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the data folder " + dir + "; saves could not be written";
    return "";
}

std::string checkStartLevel(int starID, int tollgateIndex) {
    // Neither number given means no level was asked for; 2-0 is still looked up.
    if (starID <= 0 && tollgateIndex <= 0) return "";
    char name[96];
    std::snprintf(name, sizeof(name), "xml/tollgateData/tollgateid_%d_%d.xml", starID, tollgateIndex);
    if (engine::FileUtils::getInstance()->isFileExist(name)) return "";
    return "no level " + std::to_string(starID) + "-" + std::to_string(tollgateIndex);
}

std::string checkDisplay(const char* display, const char* waylandDisplay, const char* videoDriver) {
    if (isSet(videoDriver) || isSet(display) || isSet(waylandDisplay)) return "";
    return "no display to open a window on (neither $DISPLAY nor $WAYLAND_DISPLAY is set); "
           "run with --headless, e.g. vornpaw --headless --frames 120 --screenshot title.png";
}

}  // namespace startup
