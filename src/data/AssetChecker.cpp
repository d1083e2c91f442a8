/*
 * Looks up what the art files refer to and records a ContentProblem for a reference that leads to
 * nothing. treeFiles lists the tree, checkTree sends its files by extension to the matching check,
 * and the expect methods test single names on behalf of tables or code. Parsed sheets and exports
 * are kept in maps and shared between the checks, and indexSheets turns the sheets into a lookup
 * from frame to sheets. Findings pass through report, which drops repeats. The caches are not
 * refreshed, so one checker describes the tree as it was when first read.
 */
#include "data/AssetChecker.h"

#include <filesystem>

#include "app/AnimatePacker3.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/particles/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/ui/LayoutLoader.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::LayoutAsset;

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first, since the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/a.plist" gives "fx/",
// and a name without a folder gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

const char* kindName(LayoutAsset::Kind kind) {
    switch (kind) {
        case LayoutAsset::Kind::Picture: return "picture";
        case LayoutAsset::Kind::Frame: return "frame";
        case LayoutAsset::Kind::Font: return "font";
        case LayoutAsset::Kind::BitmapFont: return "bitmap font";
        case LayoutAsset::Kind::CharMap: return "character map";
        case LayoutAsset::Kind::Layout: return "layout";
        case LayoutAsset::Kind::Armature: return "armature";
        case LayoutAsset::Kind::Particle: return "particle system";
    }
    // Reached only by a value outside the cases above; a new kind needs its own case to be named
    // properly in the messages.
    return "asset";
}

}  // namespace

// The three parts joined by newlines form the key. A key seen before ends the call, so the
// problems stay in the order they were first found and a check may run twice over the same file
// without doubling them.
void AssetChecker::report(const std::string& file, const std::string& record, const std::string& message) {
    if (!m_reported.insert(file + "\n" + record + "\n" + message).second) return;
    m_problems.push_back(ContentProblem{file, record, message});
}

const std::set<std::string>& AssetChecker::treeFiles() {
    if (m_walked) return m_tree;
    // Set before the walk, so even an empty result is kept and later calls return the same set.
    m_walked = true;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The roots may overlap. With an absolute search path that lies inside the asset root, a file
    // appears under two relative names, one for each root; equal relative names from different
    // roots merge into one entry.
    std::vector<std::string> roots = {files->getAssetRoot()};
    for (const std::string& p : files->getSearchPaths())
        if (files->isAbsolutePath(p)) roots.push_back(p);
    for (const std::string& root : roots) {
        std::error_code ec;
        const fs::path base(root);
        // The overload with an error code returns false for a root that does not exist, instead of
        // throwing.
        if (!fs::is_directory(base, ec)) continue;
        fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
        // increment sets or clears ec just before the condition reads it. A failed step therefore
        // ends the walk of this root, while an error from a call in the body only affects that
        // entry.
        for (; !ec && it != end; it.increment(ec)) {
            // generic_string writes forward slashes on every platform, which the prefix and folder
            // tests on these names rely on.
            const std::string rel = fs::relative(it->path(), base, ec).generic_string();
            // Only a "src" folder directly under a root is left out; one deeper in the tree is
            // walked like the rest.
            if (it.depth() == 0 && it->is_directory(ec) && rel == "src") {
                it.disable_recursion_pending();  // the scripts that make the art
                continue;
            }
            if (it->is_regular_file(ec)) m_tree.insert(rel);
        }
    }
    return m_tree;
}

// Reads a sheet on first request and answers from m_sheets afterwards. The returned reference
// stays valid while more sheets are added, because a std::map does not move its elements.
const AssetChecker::Sheet& AssetChecker::sheet(const std::string& plist) {
    auto found = m_sheets.find(plist);
    if (found != m_sheets.end()) return found->second;
    // The entry is created before reading, so a failed read is remembered too, with its error, and
    // is not tried again.
    Sheet& s = m_sheets[plist];
    engine::SpriteFrameCache::SheetContents contents;
    s.ok = engine::SpriteFrameCache::readSheet(plist, contents, s.error);
    s.texture = contents.texture;
    s.frames.insert(contents.frames.begin(), contents.frames.end());
    s.malformed = contents.malformed;
    return s;
}

// Caches like sheet does. The error is worded as the end of a sentence ("is missing", "cannot be
// read: ..."), because expectArmature puts the export's name in front of it.
const AssetChecker::Export& AssetChecker::armatureExport(const std::string& file) {
    auto found = m_exports.find(file);
    if (found != m_exports.end()) return found->second;
    Export& e = m_exports[file];
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        e.error = "is missing";
        return e;
    }
    engine::ArmatureFileData data;
    std::string error;
    if (!engine::parseArmatureExport(files->getStringFromFile(file), file, data, error)) {
        e.error = "cannot be read: " + error;
        return e;
    }
    // Set only after a successful parse; the early returns above leave ok false with the error
    // filled in.
    e.ok = true;
    e.sheets = data.spriteSheets;
    e.armatures = data.armatures;
    return e;
}

bool AssetChecker::Export::has(const std::string& name) const {
    for (const auto& a : armatures)
        if (a->name == name) return true;
    return false;
}

// Inverts the sheets into m_frameSheets. Code that reads that map must call this first, or it
// would find no frame at all; after the first call it returns at once.
void AssetChecker::indexSheets() {
    if (m_indexed) return;
    m_indexed = true;
    for (const std::string& f : treeFiles()) {
        if (!endsWith(f, ".plist")) continue;
        const Sheet& s = sheet(f);
        // Property lists that are not sheets, such as particle systems, end up here and add no
        // frames.
        if (!s.ok) continue;
        // A frame name held by two sheets keeps both, in the sorted order of the tree's files.
        for (const std::string& frame : s.frames) m_frameSheets[frame].push_back(f);
    }
}

const std::map<std::string, std::vector<std::string>>& AssetChecker::sheetFrames() {
    indexSheets();
    return m_frameSheets;
}

// Sheets and particle systems share the .plist extension, so the file is tried as a sheet first.
// The fallback depends on the exact error text "has no frames" from readSheet: if that wording
// changes, particle systems get reported as unreadable sheets.
void AssetChecker::checkSheet(const std::string& plist) {
    const Sheet& s = sheet(plist);
    if (!s.ok) {
        // a property list without frames is a particle system
        if (s.error == "has no frames") checkParticle(plist, plist, "particle system");
        else report(plist, "sheet", "cannot be read: " + s.error);
        return;
    }
    if (!engine::FileUtils::getInstance()->isFileExist(s.texture))
        report(plist, "texture", "the texture " + quoted(s.texture) + " is missing");
    for (const std::string& bad : s.malformed) report(plist, "frame " + bad, "is malformed (no rectangle)");
}

// A missing system is reported against the file and record that name it, but faults inside the
// system are reported against the plist itself. Several layouts naming the same broken system thus
// produce one problem for it, not one each.
void AssetChecker::checkParticle(const std::string& plist, const std::string& file, const std::string& record) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(plist)) {
        report(file, record, "the particle system " + quoted(plist) + " is missing");
        return;
    }
    engine::PropertyDict d;
    std::string error;
    if (!engine::parsePropertyListDict(files->getStringFromFile(plist), d, error)) {
        report(plist, "particle system", "cannot be read: " + error);
        return;
    }
    // The default of 0 makes an absent maxParticles fail the same test as a zero or negative one.
    if (engine::propertyInt(d, "maxParticles", 0) <= 0) {
        report(plist, "particle system", "is neither a sprite sheet (no frames) nor a particle system (no maxParticles)");
        return;
    }
    // the texture beside the system, else by its own name, unless the
    // system carries its picture
    const std::string texture = engine::propertyString(d, "textureFileName");
    if (texture.empty() || !engine::propertyString(d, "textureImageData").empty()) return;
    // For "fx/a.plist" naming "b.png" this tries "fx/b.png" and then "b.png"; only when both fail
    // is the texture missing.
    if (!files->isFileExist(folderOf(plist) + texture) && !files->isFileExist(texture))
        report(plist, "textureFileName", "the texture " + quoted(texture) + " is missing");
}

void AssetChecker::checkFont(const std::string& fnt) {
    // A font can be reached both from the tree and from layouts that name it; the first visit does
    // the work and the later ones return here.
    if (!m_fonts.insert(fnt).second) return;
    // the font reader drops the pages whose picture is missing, and says so
    engine::LogCapture said;
    auto font = engine::BMFontConfiguration::load(fnt);
    std::string why = said.text();
    // Only the first captured line is kept, so the reason fits into a one-line message.
    if (why.find('\n') != std::string::npos) why.resize(why.find('\n'));
    if (!why.empty()) why = " (" + why + ")";
    if (!font) {
        report(fnt, "font", "cannot be read as a bitmap font" + why);
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (size_t page = 0; page < font->getPageCount(); ++page) {
        const std::string path = font->getPagePath(static_cast<int>(page));
        if (path.empty() || !files->isFileExist(path))
            report(fnt, "page " + std::to_string(page), "the page picture " + quoted(path) + " is missing");
    }
    // With no pages left the loop above has nothing to visit, so this case needs its own test; the
    // captured log line supplies the cause.
    if (font->getPageCount() == 0) report(fnt, "font", "has no page picture" + why);
}

void AssetChecker::checkExport(const std::string& file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const Export& e = armatureExport(file);
    if (!e.ok) {
        report(file, "export", e.error);
        return;
    }
    // Filled from all the export's sheets before any display is tested, since a bone may show a
    // frame from any of them. A sheet that is missing or unreadable adds nothing, so displays
    // relying on its frames are reported as well.
    std::set<std::string> ownFrames;
    for (const std::string& plist : e.sheets) {
        if (!files->isFileExist(plist)) {
            report(file, "textures", "the sprite sheet " + quoted(plist) + " is missing");
            continue;
        }
        const Sheet& s = sheet(plist);
        if (!s.ok) {
            report(file, "textures", "the sprite sheet " + quoted(plist) + " cannot be read: " + s.error);
            continue;
        }
        if (!files->isFileExist(s.texture))
            report(file, "textures", "the texture " + quoted(s.texture) + " of " + quoted(plist) + " is missing");
        ownFrames.insert(s.frames.begin(), s.frames.end());
    }
    for (const auto& armature : e.armatures)
        for (const engine::BoneData& bone : armature->bones)
            for (const engine::DisplayData& d : bone.displays) {
                // The record names the bone but not the display's position, so two displays of one
                // bone with the same missing picture merge into one problem.
                const std::string rec = "armature " + armature->name + " bone " + bone.name;
                if (d.kind == engine::DisplayData::Kind::Image && !files->isFileExist(d.name))
                    report(file, rec, "the picture " + quoted(d.name) + " is missing");
                if (d.kind == engine::DisplayData::Kind::SpriteFrame && !ownFrames.count(d.name))
                    report(file, rec, "shows the frame " + quoted(d.name) + ", which none of the export's sprite sheets has");
            }
}

// the tables' folders ("xml/", "en_US/xml/", ...); the other XML files of
// the tree are animation packs
bool AssetChecker::isPack(const std::string& file) {
    // rfind with position 0 tests the start only. "xml/a.xml" and "en_US/xml/a.xml" are tables,
    // while "game/animpacker/laser_light.xml" is a pack.
    return endsWith(file, ".xml") && file.rfind("xml/", 0) != 0 && file.find("/xml/") == std::string::npos;
}

// Collects the frames of the pack's own sheets first and then tests each animation against them. A
// fault in one animation does not stop the others from being checked; only an unreadable pack ends
// the method early.
void AssetChecker::checkPack(const std::string& pack) {
    AnimatePacker3::PackContents contents;
    std::string error;
    if (!AnimatePacker3::readPack(pack, contents, error)) {
        report(pack, "pack", "cannot be read: " + error);
        return;
    }
    if (contents.emptySheetNames > 0) report(pack, "plists", "names a sprite sheet with an empty name");
    // the pack's sheets are named relative to its own folder
    std::set<std::string> ownFrames;
    for (const std::string& name : contents.sheets) {
        // A pack "game/animpacker/a.xml" that names "b.plist" means "game/animpacker/b.plist".
        const std::string plist = folderOf(pack) + name;
        const Sheet& s = sheet(plist);
        if (!s.ok) {
            // The sheet is already known to be unusable here; the existence test only chooses
            // between the two wordings.
            report(pack, "plists", "the sprite sheet " + quoted(plist) + (engine::FileUtils::getInstance()->isFileExist(plist)
                                                                            ? " cannot be read: " + s.error
                                                                            : " is missing"));
            continue;
        }
        ownFrames.insert(s.frames.begin(), s.frames.end());
    }
    if (contents.animations.empty()) report(pack, "animations", "holds no animation");
    for (const LTAnimate& a : contents.animations) {
        const std::string rec = "animation " + (a.name.empty() ? std::string("(unnamed)") : a.name);
        if (a.name.empty()) report(pack, rec, "has no name: the game skips it");
        // Zero and negative delays both land here.
        if (!(a.delay > 0)) report(pack, rec, "has no delay per frame: it takes no time");
        if (a.spriteFrames.empty()) report(pack, rec, "shows no frame");
        // Needed before m_frameSheets is consulted below for a pack without sheets. It may add
        // entries to m_sheets, but the frames collected above are copies and do not change.
        indexSheets();
        for (const std::string& frame : a.spriteFrames) {
            // a pack without sheets shows frames some other sheet brings
            if (contents.sheets.empty() ? !m_frameSheets.count(frame) : !ownFrames.count(frame))
                report(pack, rec,
                       "shows the frame " + quoted(frame) +
                           (contents.sheets.empty() ? ", which no sprite sheet has" : ", which none of the pack's sprite sheets has"));
        }
    }
}

// With an empty animation, the pack "game/animpacker/laser_light" must hold "laser_light". A pack
// name without a slash is used whole, because npos + 1 wraps to 0. The pack is read again on each
// call, as packs are not cached the way sheets and exports are.
void AssetChecker::expectPack(const std::string& pack, const std::string& animation, const std::string& file,
                              const std::string& record) {
    const std::string xml = pack + ".xml";
    AnimatePacker3::PackContents contents;
    std::string error;
    if (!AnimatePacker3::readPack(xml, contents, error)) {
        // The exact text "is missing" from readPack reads well straight after the name; other
        // errors need the "cannot be read" lead-in.
        report(file, record, "the animation pack " + quoted(xml) + " " + (error == "is missing" ? error : "cannot be read: " + error));
        return;
    }
    // with no name, the animation named like the pack's file
    const std::string wanted = animation.empty() ? pack.substr(pack.find_last_of('/') + 1) : animation;
    for (const LTAnimate& a : contents.animations)
        if (a.name == wanted) return;
    report(file, record, "the animation pack " + quoted(xml) + " has no animation " + quoted(wanted));
}

// Problems go to a.layout, the layout that holds the node, not to the one passed in. An include
// reached from several layouts therefore yields identical reports, which report reduces to one.
void AssetChecker::checkLayout(const std::string& layout) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<LayoutAsset> assets;
    std::string error;
    if (!engine::ui::LayoutLoader::listAssets(layout, assets, &error)) {
        report(layout, "layout", "cannot be read: " + error);
        return;
    }
    for (const LayoutAsset& a : assets) {
        const std::string rec = "node " + (a.node.empty() ? std::string("(unnamed)") : a.node);
        const std::string named = "the " + std::string(kindName(a.kind)) + " " + quoted(a.name) + " (" + a.field + ")";
        // There is no default, so a kind added to LayoutAsset passes unchecked until it gets a
        // case here and in kindName.
        switch (a.kind) {
            case LayoutAsset::Kind::Picture:
            case LayoutAsset::Kind::CharMap:
            case LayoutAsset::Kind::Layout:
                if (!files->isFileExist(a.name)) report(a.layout, rec, named + " is missing");
                break;
            case LayoutAsset::Kind::Frame:
                // The frame lookup spans all sheets of the tree: it shows that some sheet holds
                // the frame, not that the layout loads that sheet.
                indexSheets();
                if (!m_frameSheets.count(a.name)) report(a.layout, rec, named + " is in no sprite sheet");
                break;
            case LayoutAsset::Kind::Font:
                // a font file; a bare family name takes the fallback font
                if (a.name.find('.') != std::string::npos && !files->isFileExist(a.name))
                    report(a.layout, rec, named + " is missing");
                break;
            case LayoutAsset::Kind::BitmapFont:
                if (!files->isFileExist(a.name)) report(a.layout, rec, named + " is missing");
                else checkFont(a.name);
                break;
            case LayoutAsset::Kind::Armature:
                // An empty a.armature asks only that the export can be read.
                expectArmature(a.name, a.armature, a.layout, rec);
                break;
            case LayoutAsset::Kind::Particle:
                checkParticle(a.name, a.layout, rec);
                break;
        }
    }
}

void AssetChecker::checkTree() {
    engine::LogCapture quiet;  // what the readers log is reported here, with its record
    engine::BMFontConfiguration::purgeCache();  // the fonts as the tree has them now
    // Some checks call treeFiles again through indexSheets; m_walked keeps that from altering the
    // set while this loop iterates over it. The .json extension alone is too general, so it counts
    // as an armature export only under "armature/".
    for (const std::string& f : treeFiles()) {
        if (endsWith(f, ".plist")) checkSheet(f);
        else if (endsWith(f, ".fnt")) checkFont(f);
        else if (endsWith(f, ".ExportJson") || (f.rfind("armature/", 0) == 0 && endsWith(f, ".json"))) checkExport(f);
        else if (isPack(f)) checkPack(f);
    }
    // Layouts come last, when the tree's fonts and exports have been read already, so the checks
    // of the names in them mostly answer from the caches.
    for (const std::string& f : treeFiles())
        if (endsWith(f, ".csb")) checkLayout(f);
}

// An empty name counts as missing without asking the file utilities, so a blank table cell is
// reported with its row.
void AssetChecker::expectFile(const std::string& asset, const std::string& file, const std::string& record,
                              const std::string& what) {
    if (asset.empty() || !engine::FileUtils::getInstance()->isFileExist(asset))
        report(file, record, "the " + what + " " + quoted(asset) + " is missing");
}

void AssetChecker::expectArmature(const std::string& exportFile, const std::string& armature, const std::string& file,
                                  const std::string& record) {
    // Uses the same cached export as checkExport, so many table rows naming one file cost a single
    // parse, and each row with its own record still gets its own report.
    const Export& e = armatureExport(exportFile);
    if (!e.ok) {
        report(file, record, "the armature " + quoted(exportFile) + " " + e.error);
        return;
    }
    if (!armature.empty() && !e.has(armature))
        report(file, record, "the armature " + quoted(exportFile) + " has no armature " + quoted(armature));
}

// Matches by frame name alone over the sheets of the tree; a frame found only in a sheet that
// could not be read counts as absent.
void AssetChecker::expectFrame(const std::string& frame, const std::string& file, const std::string& record) {
    indexSheets();
    if (!m_frameSheets.count(frame)) report(file, record, "the frame " + quoted(frame) + " is in no sprite sheet");
}
