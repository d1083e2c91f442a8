// A decoded picture in memory: RGBA8, straight alpha, top row first.
// Decodes PNG files and bytes of any colour type and bit depth, and JPEG
// bytes; writes RGBA8 or RGB PNG files and RGB JPEG files. A bad or
// truncated file logs a line and leaves the image empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    // What the decoded bytes were.
    enum class Format { UNKNOWN, PNG, JPEG };
    // Larger pictures are refused (either side, in pixels).
    static constexpr int kMaxSide = 16384;

    Image() = default;

    // A run that draws nothing (the campaign simulator) decodes no pixels:
    // a PNG then gives only its size, read from its header, and no data.
    // Off by default; set before any loading starts.
    static void setSizesOnly(bool on);
    static bool isSizesOnly();

    // Reads the file (an asset name or an absolute path) and decodes it.
    bool initWithFile(const std::string& filename);
    // Decodes PNG bytes; `name` only labels log lines.
    bool initWithPngData(const uint8_t* data, size_t size, const std::string& name = "<memory>");
    // Decodes PNG or JPEG bytes, told apart by their first bytes; anything
    // else is logged and refused.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& name = "<memory>");
    // Takes pixels as they are; false when the size does not match.
    bool initWithRawData(int width, int height, std::vector<uint8_t> rgba);

    // Writes an RGBA8 PNG file (an absolute path).
    bool saveToFile(const std::string& path) const;
    static bool savePng(const std::string& path, int width, int height, const uint8_t* rgba);
    // A path ending in ".jpg" or ".jpeg" (any case) gets an RGB JPEG; any
    // other a PNG, RGB without alpha when `isToRGB`.
    bool saveToFile(const std::string& path, bool isToRGB) const;

    Format getFormat() const { return m_format; }
    bool isValid() const { return m_width > 0 && m_height > 0; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<uint8_t>& getData() const { return m_data; }
    // Hands the pixels over; the image becomes empty.
    std::vector<uint8_t> takeData();

private:
    static bool savePng(const std::string& path, int width, int height, const uint8_t* rgba, bool rgb);

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_data;
    Format m_format = Format::UNKNOWN;
};

}  // namespace engine
