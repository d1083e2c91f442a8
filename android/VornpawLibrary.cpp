// The shared library's own part: everything else comes whole from the game's
// and the engine's archives (see CMakeLists.txt). JNI_OnLoad and the entry
// points are in src/services/NativeInvoke.cpp.
#include "engine/jni/JniHelper.h"

// Lets a loader check that it loaded the library it meant to.
extern "C" JNIEXPORT const char* vornpaw_library_name() { return "vornpaw"; }
