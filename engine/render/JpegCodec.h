// JPEG reading and writing for Image (libjpeg-turbo). Internal to the render
// module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace jpeg {

// True when the bytes start like a JPEG file (SOI marker).
bool looksLikeJpeg(const uint8_t* data, size_t size);

// Decodes to RGBA8 (alpha 255). False with `error` set for bad, truncated or
// oversized input (either side above maxSide pixels).
bool decode(const uint8_t* data, size_t size, int maxSide, int& width, int& height, std::vector<uint8_t>& rgba,
            std::string& error);

// Writes an RGB JPEG of the RGBA8 pixels (alpha dropped).
bool encodeFile(const std::string& path, int width, int height, const uint8_t* rgba, int quality,
                std::string& error);

}  // namespace jpeg
}  // namespace engine
