// A decoded image: RGBA8 pixels with straight alpha, top row first, kept in
// memory so both the software renderer and the window renderer can use it.
// A backend may attach its own upload (`BackendData`), refreshed when the
// version changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    struct BackendData {
        virtual ~BackendData() = default;
        uint64_t version = 0;
    };

    // Autoreleased; null when the size does not match the pixels.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                       const std::string& path = "");

    // Autoreleased; a texture of that size without pixels (see
    // Image::setSizesOnly): getPixels() is null, renderers skip it.
    static Texture2D* createSizeOnly(int width, int height, const std::string& path = "");

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    const uint8_t* getPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    // The resolved file this texture was loaded from ("" for generated ones).
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // Replaces the pixels (same or new size) and bumps the version.
    void updatePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t getVersion() const { return m_version; }

    BackendData* getBackendData() const { return m_backend.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) const { m_backend = std::move(data); }

    bool isAntiAliased() const { return m_antiAliased; }
    void setAntiAliased(bool on) { m_antiAliased = on; }

private:
    Texture2D() = default;
    ~Texture2D() override;

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_path;
    uint64_t m_version = 1;
    bool m_antiAliased = true;
    mutable std::unique_ptr<BackendData> m_backend;
};

}  // namespace engine
