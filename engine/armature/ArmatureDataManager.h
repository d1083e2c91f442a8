// The registry of armature data, by armature name, filled from export files
// (".ExportJson") and emptied by file.
//
// Asynchronous loads parse on a worker thread, then register and call back on
// the main thread (through Director::runOnMainThread) in the order they were
// asked for. A missing or malformed file is logged ("ArmatureDataManager:
// cannot load %s: %s") and still calls back, so loaders never hang.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
public:
    // percent = files finished / files asked since the asynchronous queue was
    // last empty (so 1 when the last asked file is done).
    using AsyncCallback = std::function<void(float percent)>;

    static ArmatureDataManager* getInstance();
    // Forgets everything and stops the worker; the next getInstance starts
    // fresh.
    static void destroyInstance();

    // Loads and registers now; false (logged) when the file is missing or
    // malformed. The export's sprite sheets go to the sprite-frame cache.
    bool addArmatureFileInfo(const std::string& file);
    void addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback);
    // Drops the armatures registered from that file (armatures already built
    // keep their data).
    void removeArmatureFileInfo(const std::string& file);
    bool isFileLoaded(const std::string& file) const;

    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::vector<std::string> getArmatureNames() const;
    void removeAll();

    // Blocks until every asked asynchronous load has been handed to the main
    // thread's queue (tests, shutdown); the callbacks run at the next frame.
    void waitForAsyncLoads();

private:
    ArmatureDataManager();
    ~ArmatureDataManager();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
