// Named sprite frames, filled from sprite-sheet property lists (the format
// is described in docs/sprite-sheets.md). Frames are shared: a sprite keeps
// its frame alive after the cache drops it.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds every frame of the sheet; the texture is the one the sheet's
    // metadata names (relative to the sheet's folder), else the sheet's own
    // name with ".png". A frame already known by name is replaced. False
    // (with a log line) when the sheet or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Parses sheet text; `plistPath` names the sheet for removal and logs.
    bool addSpriteFramesWithData(const std::string& xml, Texture2D* texture, const std::string& plistPath);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // What a sheet holds, read as addSpriteFramesWithFile reads it but
    // without loading the texture or adding a frame: the texture's path and
    // the frame names (the malformed ones apart). False, with the reason,
    // when the sheet is missing, is no property list or has no frames.
    struct SheetContents {
        std::string texture;
        std::vector<std::string> frames;
        std::vector<std::string> malformed;
    };
    static bool readSheet(const std::string& plist, SheetContents& out, std::string& error);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::string resolveSheet(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    // frame names by the resolved path of the sheet that added them
    std::map<std::string, std::vector<std::string>> m_framesOfFile;
};

}  // namespace engine
