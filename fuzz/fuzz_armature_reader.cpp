// The armature reader on any export text: parsed, then registered, built and
// played for a few frames, then forgotten; never a crash, a hang or a leak.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ArmatureFileData parsed;
    std::string error;
    if (!engine::parseArmatureExport(text, "fuzz.ExportJson", parsed, error)) return 0;
    for (const auto& armature : parsed.armatures) {
        for (const auto& movement : armature->movements) armature->getMovementIndex(movement.name);
    }
    // the same text as a file, through the manager, into armatures that play
    if (!fuzzsupport::writeInput("fuzz.ExportJson", data, size)) return 0;
    auto* manager = engine::ArmatureDataManager::getInstance();
    if (manager->addArmatureFileInfo("fuzz.ExportJson")) {
        for (const auto& data : parsed.armatures) {
            engine::Armature* armature = engine::Armature::create(data->name);
            if (!armature) continue;
            const int movements = static_cast<int>(data->movements.size());
            for (int m = 0; m < movements && m < 4; ++m) {
                armature->getAnimation()->playWithIndex(m);
                for (int frame = 0; frame < 8; ++frame) armature->update(1.f / 30.f);
            }
            armature->getBoundingBox();
        }
        manager->removeArmatureFileInfo("fuzz.ExportJson");
    }
    fuzzsupport::drain();
    return 0;
}
