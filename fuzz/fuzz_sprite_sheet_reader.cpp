// The sprite-sheet reader on any property-list text, against a small texture
// and against the texture the sheet names; the frames it adds are removed
// again. Never a crash, a hang or a leak.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
    if (texture) texture->retain();
    cache->addSpriteFramesWithData(text, texture, "fuzz_small.plist");
    cache->removeSpriteFramesFromFile("fuzz_small.plist");
    if (texture) texture->release();
    // as a file: the sheet names its own texture
    if (fuzzsupport::writeInput("fuzz_sheet.plist", data, size)) {
        cache->addSpriteFramesWithFile("fuzz_sheet.plist");
        cache->removeSpriteFramesFromFile("fuzz_sheet.plist");
    }
    fuzzsupport::drain();
    return 0;
}
