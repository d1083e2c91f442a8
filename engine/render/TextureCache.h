// Decoded images by resolved path. Loading is synchronous or asynchronous;
// asynchronous completions run on the main thread in the order the loads
// were asked for. A missing or undecodable image gives null and a log line.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    Texture2D* addImage(const std::string& filename);
    // The callback gets the texture (null on failure) on the main thread.
    void addImageAsync(const std::string& filename, std::function<void(Texture2D*)> callback);
    Texture2D* getTextureForKey(const std::string& filename) const;
    // Adds a texture made in memory under a key.
    void addTexture(const std::string& key, Texture2D* texture);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& filename);
    // Drops textures only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const;
    // Blocks until every pending asynchronous decode has been handed to the
    // main-thread queue (tests, shutdown).
    void waitForAsyncLoads();

private:
    TextureCache();
    ~TextureCache();
    struct Impl;
    Impl* m_impl;
};

}  // namespace engine
