// The particle reader on any property-list text: the dictionary reader, then
// a particle system built from the file and run for a few frames. Never a
// crash, a hang, a leak or an allocation the file's numbers blow up.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PropertyDict dict;
    std::string error;
    if (!engine::parsePropertyListDict(text, dict, error)) return 0;
    engine::propertyFloat(dict, "duration", 0);
    engine::propertyInt(dict, "maxParticles", 0);
    if (!fuzzsupport::writeInput("fuzz_particle.plist", data, size)) return 0;
    if (engine::ParticleSystem* system = engine::ParticleSystem::create("fuzz_particle.plist")) {
        for (int frame = 0; frame < 10; ++frame) system->update(1.f / 30.f);
    }
    fuzzsupport::drain();
    return 0;
}
