/*
 * Reads animation packs, XML files that name sprite sheets and the animations cut from them, and
 * hands out ready-to-run actions. A request loads the pack, registers its sheets and then its
 * animations in the engine's shared caches, and finally looks the wanted animation up by name.
 * Sheets must go first, because animations find their frames by name in the sprite-frame cache.
 * Parsing is kept apart from registering, so a cached parse can be registered again.
 */
#include "app/AnimatePacker3.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FixedAssetCache.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

// hand-edited packs put names on lines of their own
std::string trimmedText(const tinyxml2::XMLElement* element) {
    // A missing element and one without text both end up as an empty string, which callers treat
    // as no name.
    const char* text = element ? element->GetText() : nullptr;
    if (!text) return "";
    std::string s(text);
    // The text kept is [b, e): for "  a b " b stops at 2 and e at 5, giving "a b". In a text of
    // blanks only, b reaches e and the result is empty.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// "game/animpacker/blast.xml" -> "blast"
std::string baseName(const std::string& file) {
    // The folder is cut off before the dot is sought, so a dot in a folder name does no harm. Only
    // the last extension goes: "x/a.b.xml" gives "a.b".
    size_t slash = file.find_last_of('/');
    std::string last = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = last.find_last_of('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

// Keeps the trailing slash so a sheet name can be appended directly; a bare file name gives "",
// which leaves the sheet name unchanged.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

engine::Animate* AnimatePacker3::getAnimate(const char* pack, const char* name) {
    if (!pack || !*pack) {
        engine::log("AnimatePacker3: no pack named");
        return nullptr;
    }
    const std::string file = std::string(pack) + ".xml";
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        engine::log("AnimatePacker3: no pack file %s", file.c_str());
        return nullptr;
    }
    // Reports no result: if the load fails, the lookup below still succeeds when the animation was
    // registered earlier.
    loadAnimations(file.c_str());
    // Without a name the pack's own is used: "game/animpacker/blast" looks for the animation
    // "blast".
    const std::string key = name && *name ? std::string(name) : baseName(file);
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(key);
    if (!animation) {
        engine::log("AnimatePacker3: no animation %s in %s", key.c_str(), file.c_str());
        return nullptr;
    }
    return engine::Animate::create(animation);
}

// Only parses, touching no engine cache. On failure it returns false with a phrase in error that
// fits after the file's name. Empty sheet names are counted rather than logged, so the loader can
// report them on every call, cached or not.
bool AnimatePacker3::readPack(const std::string& xmlFile, PackContents& out, std::string& error) {
    out = PackContents();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(xmlFile)) {
        error = "is missing";
        return false;
    }
    const std::string text = files->getStringFromFile(xmlFile);
    tinyxml2::XMLDocument doc;
    if (text.empty() || doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        error = "is not XML";
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();

    // A pack that lists no sheets may start with its animations; their
    // elements are not sheet names.
    const tinyxml2::XMLElement* sheets = root->FirstChildElement();
    // The sheet list is recognised by its place as the first child, whatever its element is
    // called.
    if (sheets && std::string(sheets->Name()) != "animations") {
        for (const tinyxml2::XMLElement* s = sheets->FirstChildElement(); s; s = s->NextSiblingElement()) {
            std::string sheet = trimmedText(s);
            if (sheet.empty())
                ++out.emptySheetNames;
            else
                out.sheets.push_back(sheet);
        }
    }

    if (const tinyxml2::XMLElement* animations = root->FirstChildElement("animations")) {
        // Only the first element is matched by name; each sibling after it is read as an animation
        // too.
        for (const tinyxml2::XMLElement* a = animations->FirstChildElement("animation"); a;
             a = a->NextSiblingElement()) {
            LTAnimate animate;
            animate.name = trimmedText(a->FirstChildElement("name"));
            // A missing or unreadable delay becomes 0, but strtod also accepts "nan" and negative
            // numbers, which loadAnimations deals with.
            animate.delay = static_cast<float>(std::strtod(trimmedText(a->FirstChildElement("delay")).c_str(), nullptr));
            // Every element after the first spriteFrame counts as a frame whatever its name, so
            // the name and delay belong ahead of the frames.
            for (const tinyxml2::XMLElement* f = a->FirstChildElement("spriteFrame"); f; f = f->NextSiblingElement())
                animate.spriteFrames.push_back(trimmedText(f));
            out.animations.push_back(std::move(animate));
        }
    }
    return true;
}

void AnimatePacker3::loadAnimations(const char* xmlFile) {
    if (!xmlFile || !*xmlFile) {
        engine::log("AnimatePacker3: no pack file named");
        return;
    }
    const std::string file = xmlFile;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // a pack of the fixed asset tree is parsed once, and registered again on
    // every call all the same
    static engine::FixedAssetCache<PackContents> parsed;
    // Starts true because the reader below need not run when the pack is already held; only a
    // failed read sets it false.
    bool ok = true;
    const std::shared_ptr<const PackContents> read = parsed.get(file, [&](PackContents& out) {
        std::string error;
        return ok = readPack(file, out, error);
    });
    if (!ok) {
        engine::log("AnimatePacker3: cannot read pack %s", file.c_str());
        return;
    }
    const PackContents& pack = *read;
    for (int i = 0; i < pack.emptySheetNames; ++i) engine::log("AnimatePacker3: %s: empty sheet name", file.c_str());

    // sheets are named relative to the pack's own folder, wherever the
    // search paths found it
    const std::string folder = folderOf(files->fullPathForFilename(file));
    engine::SpriteFrameCache* frameCache = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : pack.sheets) {
        // A pack in "game/animpacker/" that lists "blast.plist" loads
        // "game/animpacker/blast.plist" under the pack's full path. The same path is the key for
        // the loaded check.
        const std::string path = files->isAbsolutePath(sheet) ? sheet : folder + sheet;
        // every effect asks for its pack again: a sheet already registered
        // keeps its frames rather than being parsed once more
        if (!frameCache->isSpriteFramesWithFileLoaded(path)) frameCache->addSpriteFramesWithFile(path);
    }

    engine::AnimationCache* animationCache = engine::AnimationCache::getInstance();
    for (const LTAnimate& animate : pack.animations) {
        if (animate.name.empty()) {
            engine::log("AnimatePacker3: %s: an animation without a name", file.c_str());
            continue;
        }
        float delay = animate.delay;
        // Written as a negation so that NaN, which fails every comparison, is caught along with
        // negative delays.
        if (!(delay >= 0)) {
            engine::log("AnimatePacker3: %s: animation %s has a bad delay", file.c_str(), animate.name.c_str());
            delay = 0;
        }
        std::vector<engine::SpriteFrame*> frames;
        for (const std::string& frameName : animate.spriteFrames) {
            engine::SpriteFrame* frame = frameCache->getSpriteFrameByName(frameName);
            // the animation is still registered without the frame, so the
            // actions queued after it still run
            if (!frame)
                engine::log("AnimatePacker3: %s: animation %s has no frame %s", file.c_str(), animate.name.c_str(),
                            frameName.c_str());
            else
                frames.push_back(frame);
        }
        // Of three frame names with one unknown, the two found are registered in their order; with
        // none found the animation is registered empty.
        animationCache->addAnimation(engine::Animation::createWithSpriteFrames(frames, delay, 1), animate.name);
    }
}
