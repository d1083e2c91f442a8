// A decoded picture in memory: RGBA8, straight alpha, top row first.
// Decodes PNG files and bytes of any colour type and bit depth; writes RGBA8
// PNG files. A bad or truncated file logs a line and leaves the image empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    Image() = default;

    // Reads the file (an asset name or an absolute path) and decodes it.
    bool initWithFile(const std::string& filename);
    // Decodes PNG bytes; `name` only labels log lines.
    bool initWithPngData(const uint8_t* data, size_t size, const std::string& name = "<memory>");
    // Takes pixels as they are; false when the size does not match.
    bool initWithRawData(int width, int height, std::vector<uint8_t> rgba);

    // Writes an RGBA8 PNG file (an absolute path).
    bool saveToFile(const std::string& path) const;
    static bool savePng(const std::string& path, int width, int height, const uint8_t* rgba);

    bool isValid() const { return m_width > 0 && m_height > 0; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<uint8_t>& getData() const { return m_data; }
    // Hands the pixels over; the image becomes empty.
    std::vector<uint8_t> takeData();

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_data;
};

}  // namespace engine
