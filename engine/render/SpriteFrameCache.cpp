/*
 * Turns sprite-sheet property lists into named, shared frames and remembers which sheet brought
 * which names. The loading calls resolve the sheet's path, obtain a texture and end in
 * addSpriteFramesWithData, which stores one frame per well-formed entry. The same frame reader
 * serves readSheet, which only reports. Two maps carry the state, frames by name and name lists by
 * sheet path; removal by sheet walks the second to erase from the first.
 */
#include "engine/render/SpriteFrameCache.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <functional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

using tinyxml2::XMLElement;

// The entries of a property-list <dict>: each <key> with the element after it.
std::map<std::string, const XMLElement*> dictEntries(const XMLElement* dict) {
    // The elements belong to the parsed document, so the map is valid only while that document
    // lives. A null dictionary gives an empty map, which lets callers chain lookups without
    // checking each level.
    std::map<std::string, const XMLElement*> out;
    if (!dict) return out;
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const XMLElement* value = key->NextSiblingElement();
        if (value && key->GetText()) out[key->GetText()] = value;
    }
    return out;
}

const XMLElement* entry(const std::map<std::string, const XMLElement*>& d, const char* name) {
    auto it = d.find(name);
    return it == d.end() ? nullptr : it->second;
}

std::string textOf(const XMLElement* e) { return (e && e->GetText()) ? e->GetText() : ""; }

// A property list writes a boolean as an empty element named true or false. Other elements are
// judged by their text, where only the exact spellings true, 1 and YES count; a missing element is
// false.
bool boolOf(const XMLElement* e) {
    if (!e) return false;
    const std::string tag = e->Name();
    if (tag == "true") return true;
    if (tag == "false") return false;
    const std::string t = textOf(e);
    return t == "true" || t == "1" || t == "YES";
}

float numberOf(const XMLElement* e) { return e ? std::strtof(textOf(e).c_str(), nullptr) : 0.f; }

// Every number in "{{x,y},{w,h}}" or "{x,y}", in order.
std::vector<float> numbersIn(const std::string& s) {
    // Braces and commas are skipped, so "{{2,4},{30,16}}" gives 2, 4, 30, 16.
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // strtof reads nothing from a lone sign or point; without this step the pointer would
            // stay put and the loop would never end.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Writes the result only when exactly four numbers were found, so a failed read leaves the
// caller's rectangle as it was.
bool readRect(const XMLElement* e, Rect* out) {
    const std::vector<float> n = numbersIn(textOf(e));
    if (n.size() != 4) return false;
    *out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const XMLElement* e, float* a, float* b) {
    const std::vector<float> n = numbersIn(textOf(e));
    if (n.size() != 2) return false;
    *a = n[0];
    *b = n[1];
    return true;
}

// Keeps the trailing slash so a file name can be appended directly; a bare name gives an empty
// folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The texture a sheet names in its metadata (relative to the sheet's
// folder), else the sheet's own name with ".png".
std::string textureOf(const tinyxml2::XMLDocument& doc, const std::string& path) {
    const XMLElement* root = doc.RootElement() ? doc.RootElement()->FirstChildElement("dict") : nullptr;
    const auto top = dictEntries(root);
    const auto meta = dictEntries(entry(top, "metadata"));
    // realTextureFileName wins when both names have text. With neither, sheets/ui.plist leads to
    // sheets/ui.png.
    std::string textureName = textOf(entry(meta, "realTextureFileName"));
    if (textureName.empty()) textureName = textOf(entry(meta, "textureFileName"));
    if (!textureName.empty()) return folderOf(path) + textureName;
    const size_t dot = path.find_last_of('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".png";
}

struct FrameFields {
    Rect rect;
    Vec2 offset;
    Size source;
    bool rotated = false;
};

// Calls `each` with every frame of the sheet, in name order, with its
// fields, or null for a frame that is malformed. False when the sheet has
// no "frames" dictionary.
bool readFrames(const tinyxml2::XMLDocument& doc,
                const std::function<void(const std::string&, const FrameFields*)>& each) {
    const XMLElement* root = doc.RootElement();
    if (root && std::string(root->Name()) == "plist") root = root->FirstChildElement("dict");
    const auto top = dictEntries(root);
    const XMLElement* framesDict = entry(top, "frames");
    if (!framesDict) return false;
    for (const auto& item : dictEntries(framesDict)) {
        // The layout is told from the keys each frame carries, not from a format number in the
        // metadata. An item with none of the expected keys passes all the branches by and is
        // reported as malformed.
        const auto f = dictEntries(item.second);
        FrameFields fields;
        bool ok = false;
        if (const XMLElement* frame = entry(f, "frame")) {
            // format 1 and 2
            ok = readRect(frame, &fields.rect);
            // Only the rectangle decides whether the frame counts. A missing offset or source size
            // leaves the default, and SpriteFrame::create uses the region's size when the source
            // size is not positive.
            readPair(entry(f, "offset"), &fields.offset.x, &fields.offset.y);
            readPair(entry(f, "sourceSize"), &fields.source.width, &fields.source.height);
            fields.rotated = boolOf(entry(f, "rotated"));
        } else if (const XMLElement* textureRect = entry(f, "textureRect")) {
            // format 3
            ok = readRect(textureRect, &fields.rect);
            readPair(entry(f, "spriteOffset"), &fields.offset.x, &fields.offset.y);
            readPair(entry(f, "spriteSourceSize"), &fields.source.width, &fields.source.height);
            fields.rotated = boolOf(entry(f, "textureRotated"));
        } else if (entry(f, "width")) {
            // format 0: plain numbers
            fields.rect = Rect(numberOf(entry(f, "x")), numberOf(entry(f, "y")), numberOf(entry(f, "width")),
                               numberOf(entry(f, "height")));
            fields.offset = Vec2(numberOf(entry(f, "offsetX")), numberOf(entry(f, "offsetY")));
            fields.source = Size(numberOf(entry(f, "originalWidth")), numberOf(entry(f, "originalHeight")));
            // numberOf turns missing or unreadable text into 0, so a positive width and height
            // stand as the test for a usable rectangle.
            ok = fields.rect.size.width > 0 && fields.rect.size.height > 0;
        }
        // The pointer refers to a local of this pass, so the callback has to copy what it keeps.
        each(item.first, ok ? &fields : nullptr);
    }
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

std::string SpriteFrameCache::resolveSheet(const std::string& plist) const {
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string path = resolveSheet(plist);
    if (path.empty()) {
        log("SpriteFrameCache: sheet not found: %s", plist.c_str());
        return false;
    }
    const std::string xml = FileUtils::getInstance()->getStringFromFile(path);
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("SpriteFrameCache: cannot parse %s", path.c_str());
        return false;
    }
    // This parse serves only to find the texture's name; addSpriteFramesWithData parses the text
    // again. The texture is loaded before that, so a sheet whose image fails adds no frames.
    const std::string texturePath = textureOf(doc, path);
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: texture %s of %s not found", texturePath.c_str(), path.c_str());
        return false;
    }
    return addSpriteFramesWithData(xml, texture, path);
}

bool SpriteFrameCache::readSheet(const std::string& plist, SheetContents& out, std::string& error) {
    out = SheetContents();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        error = "not found";
        return false;
    }
    const std::string xml = FileUtils::getInstance()->getStringFromFile(path);
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = "not a property list";
        return false;
    }
    out.texture = textureOf(doc, path);
    const bool any = readFrames(doc, [&](const std::string& name, const FrameFields* f) {
        if (f) out.frames.push_back(name);
        else out.malformed.push_back(name);
    });
    if (!any) {
        error = "has no frames";
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Without a texture, the sheet's own metadata chooses it; with one, the metadata is not
    // consulted.
    if (!texture) return addSpriteFramesWithFile(plist);
    const std::string path = resolveSheet(plist);
    if (path.empty()) {
        log("SpriteFrameCache: sheet not found: %s", plist.c_str());
        return false;
    }
    return addSpriteFramesWithData(FileUtils::getInstance()->getStringFromFile(path), texture, path);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Loading first means the overload called below never gets null, which would make it fall back
    // to the sheet's own texture.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: texture %s of %s not found", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& xml, Texture2D* texture,
                                               const std::string& plistPath) {
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("SpriteFrameCache: cannot parse %s", plistPath.c_str());
        return false;
    }
    // Names are gathered here and recorded only after readFrames succeeds, so a sheet with no
    // frames dictionary leaves no record.
    std::vector<std::string> names;
    size_t added = 0;
    const bool any = readFrames(doc, [&](const std::string& name, const FrameFields* f) {
        if (!f) {
            log("SpriteFrameCache: frame %s of %s is malformed", name.c_str(), plistPath.c_str());
            return;
        }
        m_frames[name] = SpriteFrame::create(texture, f->rect, f->rotated, f->offset, f->source);
        names.push_back(name);
        ++added;
    });
    if (!any) {
        log("SpriteFrameCache: %s has no frames", plistPath.c_str());
        return false;
    }
    // Adding a sheet again appends its names a second time, which does no harm at removal because
    // erasing an absent name has no effect.
    std::vector<std::string>& kept = m_framesOfFile[plistPath];
    kept.insert(kept.end(), names.begin(), names.end());
    return added > 0;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // A sheet added from text may carry a name that resolves to no file; it is then looked up
    // under the name as given. The answer comes from the sheet records, so dropping single frames
    // does not change it.
    const std::string path = resolveSheet(plist);
    return m_framesOfFile.count(path.empty() ? plist : path) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    m_frames[name] = frame;
}

// The pointer is borrowed: a caller that keeps the frame needs its own reference, or the frame can
// go when the cache drops it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string path = resolveSheet(plist);
    if (path.empty()) path = plist;
    auto it = m_framesOfFile.find(path);
    if (it == m_framesOfFile.end()) return;
    // Names already dropped singly are passed over without effect. The record is erased after the
    // loop because the loop is reading its list.
    for (const std::string& name : it->second) m_frames.erase(name);
    m_framesOfFile.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the map's own reference. erase returns the following entry, so the walk
    // continues without touching the erased one.
    for (auto it = m_frames.begin(); it != m_frames.end();)
        it = it->second->getReferenceCount() == 1 ? m_frames.erase(it) : std::next(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_framesOfFile.clear();
}

}  // namespace engine
