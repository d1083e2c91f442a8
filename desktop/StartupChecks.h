// What a desktop run needs before the game starts: an asset tree, a folder
// the saves can be written to, the level asked for on the command line and,
// for a window, a display. Each check returns "" when all is well, else the
// message to print (the program then exits with status 2).
#pragma once

#include <string>

namespace startup {

// `root` must be a folder holding the game's tables ("xml/") and images
// ("res/").
std::string checkAssetTree(const std::string& root);

// `dir` must be a folder this process can create files in.
std::string checkDataDir(const std::string& dir);

// The level's table must be in the engine's current asset tree.
std::string checkStartLevel(int starID, int tollgateIndex);

// A window needs an X11 or Wayland display, unless the video driver was
// chosen explicitly ($SDL_VIDEODRIVER). The arguments are the values of
// $DISPLAY, $WAYLAND_DISPLAY and $SDL_VIDEODRIVER (null when unset).
std::string checkDisplay(const char* display, const char* waylandDisplay, const char* videoDriver);

}  // namespace startup
