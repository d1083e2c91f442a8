// The asset names the game's code spells out. Layouts, tables and exports
// are followed by the content checker; what only the code names (a picture
// passed to a sprite, a frame name, a layout file, a folder a screen joins
// names to) is found here: every string literal of the sources under src/
// that looks like an asset name must lead to the shipped tree, or a renamed
// file would only show when a player reaches the screen.
//
// What counts as an asset name, and where it must be:
// - a literal that ends in an asset extension (".png", ".csb", ".plist",
//   ".ExportJson", ".mp3", ".fnt", ...). With a folder ("res/x/y.png") it is
//   a file of the tree, at the root or under the "csb" search path. Without
//   one ("hpBar.png") it is a frame of some sprite sheet of the tree, a file
//   at the root, or a file in a folder the same source (or its header or
//   source twin) names ("res/CatHome/" with "halo.png");
// - a literal under one of the tree's top folders without an extension
//   ("game/animpacker/laser_light", "game/weapon/"): a folder of the tree,
//   an animation pack (its ".xml", in a folder that holds packs) or a file
//   of it with some extension;
// - the picture of a localised widget (the last argument of
//   translateStatic / translatePicture, which add ".png" when it is
//   missing), in the plain folder; when the language service shows it
//   itself ("->translateStatic"), also in the English copy of the folder
//   ("en_US/res/...");
// - a bare armature name ("heidong_Animation"): an export of that name
//   somewhere in the tree ("animation/heidong_Animation/heidong_Animation.ExportJson");
// - the head of a name built at run time (a path followed by "+", or a
//   bare word followed by "+ ... + \".png\"" on its line): some file or
//   frame must start with it;
// - "%d", "%s" and "<word>" in a name stand for any part: some file or
//   frame must match.
// The sheets are read through the engine's sheet reader and the tree is
// walked as the content checker walks it (AssetChecker).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "DataTestSupport.h"
#include "data/AssetChecker.h"
#include "engine/base/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "services/LocaleManager.h"

namespace {

namespace fs = std::filesystem;

// Names the code spells out that the tree does not hold, each with why.
const std::map<std::string, std::string> kNotInTheTree = {
    // looked up in the writable folder first, then through the search paths;
    // a build without it runs without the host's services
    {"platform_settings.xml", "the host's settings file, written beside the save"},
    // the share kit reads it from the Android app's own resources
    {"res/drawable/caticon.png", "the Android app's drawable, not a packaged asset"},
    // the loading scene preloads the pictures and sheets of the battle's
    // folders that the tree has; the pets' battle art is in game/bullets
    // and armature/, so this folder has nothing to hold yet
    {"game/pet", "a preload folder the loading scene skips when it is absent"},
};

struct Literal {
    int line = 0;
    std::string text;    // as written, escapes kept
    std::string before;  // the line up to the opening quote
    std::string after;   // the rest of the line after the closing quote
};

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals of a C++ source, without those in comments; raw
// strings are texts, never names, and are skipped.
std::vector<Literal> stringLiterals(const std::string& s) {
    std::vector<Literal> out;
    const size_t n = s.size();
    size_t i = 0, lineStart = 0;
    int line = 1;
    auto skipTo = [&](size_t end) {
        for (; i < end && i < n; ++i)
            if (s[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            skipTo(i + 1);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            const size_t end = s.find('\n', i);
            i = end == std::string::npos ? n : end;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            skipTo(end == std::string::npos ? n : end + 2);
        } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' && (i == 0 || !identifierChar(s[i - 1]))) {
            const size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            const size_t end = s.find(")" + s.substr(i + 2, open - i - 2) + "\"", open);
            skipTo(end == std::string::npos ? n : end + (open - i - 2) + 2);
        } else if (c == '\'') {
            if (i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))) {
                ++i;  // a digit separator: 1'000
                continue;
            }
            size_t j = i + 1;
            while (j < n && s[j] != '\'' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (c == '"') {
            Literal lit;
            lit.line = line;
            lit.before = s.substr(lineStart, i - lineStart);
            size_t j = i + 1;
            while (j < n && s[j] != '"' && s[j] != '\n') {
                const size_t step = s[j] == '\\' && j + 1 < n ? 2 : 1;
                lit.text += s.substr(j, step);
                j += step;
            }
            const size_t eol = std::min(s.find('\n', j), n);
            if (j < n && s[j] == '"') lit.after = s.substr(j + 1, eol - j - 1);
            out.push_back(std::move(lit));
            i = j < n && s[j] == '"' ? j + 1 : j;
        } else {
            ++i;
        }
    }
    return out;
}

const std::vector<std::pair<std::string, std::string>> kExtensions = {
    {".png", "picture"},     {".jpg", "picture"},      {".csb", "layout"},     {".plist", "sprite sheet or particle system"},
    {".ExportJson", "armature"}, {".json", "armature"}, {".mp3", "sound"},     {".wav", "sound"},
    {".ogg", "sound"},       {".fnt", "bitmap font"},  {".ttf", "font"},       {".fsh", "shader"},
    {".vsh", "shader"},      {".xml", "table"},        {".txt", "table"},
};

// What an extension says a name is; empty when it is no asset extension.
std::string kindOf(const std::string& name) {
    for (const auto& [ext, kind] : kExtensions)
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return kind;
    return "";
}

bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b);
}

std::string lastSegment(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a_%d.png" -> a pattern where each "%d", "%s" or "<word>" is any part
std::regex patternOf(const std::string& name) {
    std::string rx;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '%' && i + 1 < name.size()) {
            rx += name[i + 1] == 'd' ? "[0-9]+" : "[^/]+";
            ++i;
        } else if (c == '<') {
            const size_t close = name.find('>', i);
            rx += "[^/]+";
            i = close == std::string::npos ? name.size() : close;
        } else {
            if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) rx += '\\';
            rx += c;
        }
    }
    return std::regex(rx);
}

// The shipped tree as the content checker sees it.
struct ShippedTree {
    std::set<std::string> files;
    std::set<std::string> folders;
    std::set<std::string> stems;  // files without their extension
    std::set<std::string> topFolders;
    std::set<std::string> frames;

    bool hasFile(const std::string& name) const { return files.count(name) || files.count("csb/" + name); }
    // a table may be read only from a language folder ("en_US/xml/...")
    bool hasTable(const std::string& name) const { return files.count("en_US/" + name) || files.count("english/" + name); }
};

ShippedTree readShippedTree() {
    ShippedTree tree;
    std::vector<ContentProblem> unused;
    AssetChecker checker(unused);
    tree.files = checker.treeFiles();
    for (const auto& [frame, sheets] : checker.sheetFrames()) tree.frames.insert(frame);
    for (const std::string& f : tree.files) {
        const size_t dot = f.find_last_of('.');
        if (dot != std::string::npos && dot > f.find_last_of('/') + 1) tree.stems.insert(f.substr(0, dot));
        for (size_t slash = f.find('/'); slash != std::string::npos; slash = f.find('/', slash + 1))
            tree.folders.insert(f.substr(0, slash));
        if (f.find('/') != std::string::npos) tree.topFolders.insert(f.substr(0, f.find('/')));
    }
    return tree;
}

struct Finding {
    std::string where;  // "src/battle/Foo.cpp:12"
    std::string name;
    std::string message;
};

struct Scan {
    std::vector<Finding> missing;
    std::set<std::string> checked;  // every name looked up
};

// translateStatic(widget, "res/x", "name") and translatePicture(...): the
// picture's name is the call's last argument, ".png" added when missing.
// The language service's own translateStatic (called as "->translateStatic")
// always shows the language's copy, "en_US/res/x/name.png" on an English
// device; the screens' wrappers keep the plain picture when there is none.
enum class Localised { No, IfThere, Always };

Localised localisedPicture(const Literal& lit, bool headOfTheName = false) {
    if (!headOfTheName && !startsWith(trimmed(lit.after), ")")) return Localised::No;
    for (const char* call : {"translateStatic(", "translatePicture("}) {
        const size_t at = lit.before.rfind(call);
        if (at == std::string::npos) continue;
        int depth = 0;
        for (size_t i = at + std::string(call).size(); i < lit.before.size(); ++i) {
            if (lit.before[i] == '(') ++depth;
            if (lit.before[i] == ')') --depth;
        }
        const std::string lead = trimmed(std::string(lit.before.rbegin(), lit.before.rend()));
        if (depth != 0 || lead.empty() || lead[0] != ',') continue;
        return at >= 2 && lit.before.compare(at - 2, 2, "->") == 0 ? Localised::Always : Localised::IfThere;
    }
    return Localised::No;
}

// the language folder of an English device
const char* const kEnglishFolder = "en_US";

// One source's names, with the folders it (and its twin) names.
void scanSource(const std::string& text, const std::set<std::string>& folders, const std::string& shownFile,
                const ShippedTree& tree, const std::map<std::string, std::string>& allowed, Scan& scan) {
    static const std::regex nameChars("[A-Za-z0-9_%./<>-]+");
    static const std::regex headOfBuiltName(R"(^\)?\s*\+[^;]*"[^"]*\.(png|jpg)\")");
    static const std::regex joined(R"(^\)?\s*\+)");
    // the exports are named after their armature: "animation/heidong_Animation/heidong_Animation.ExportJson"
    static const std::regex armatureName("[A-Za-z0-9_]+_Animation");
    for (const Literal& lit : stringLiterals(text)) {
        const std::string& t = lit.text;
        if (t.empty() || t[0] == '.' || t[0] == '/' || !std::regex_match(t, nameChars)) continue;
        if (startsWith(trimmed(lit.before), "#include")) continue;  // a header, not an asset
        std::string name = t;
        std::string kind = kindOf(t);
        // a path followed by "+" is the head of a name; a bare word only
        // when a picture's extension ends the name (else it is a widget's)
        const bool underTheTree = t.find('/') != std::string::npos && tree.topFolders.count(t.substr(0, t.find('/')));
        const bool head = kind.empty() && (std::regex_search(lit.after, headOfBuiltName) ||
                                           (underTheTree && std::regex_search(lit.after, joined)));
        if (kind.empty() && !head) {
            if (localisedPicture(lit) != Localised::No && t.find('/') == std::string::npos) {
                name = t + ".png";
                kind = "picture";
            } else if (std::regex_match(t, armatureName)) {
                kind = "armature";
            } else if (underTheTree) {
                kind = "folder or file";
                while (name.size() > 1 && name.back() == '/') name.pop_back();
            } else {
                continue;
            }
        }
        if (head) kind = "picture";
        if (allowed.count(name)) continue;
        scan.checked.insert(name);

        const bool inFolder = name.find('/') != std::string::npos;
        bool found = false;
        if (name.find('%') != std::string::npos || name.find('<') != std::string::npos) {
            const std::regex rx = patternOf(name);
            auto matches = [&](const std::set<std::string>& set, bool last) {
                for (const std::string& s : set)
                    if (std::regex_match(last ? lastSegment(s) : s, rx)) return true;
                return false;
            };
            found = inFolder ? matches(tree.files, false) || matches(tree.stems, false) || matches(tree.folders, false)
                             : matches(tree.frames, false) || matches(tree.files, true);
        } else if (head) {
            for (const std::string& f : tree.files)
                if (startsWith(f, name) || startsWith(f, "csb/" + name)) found = true;
            if (!inFolder) {
                for (const std::string& frame : tree.frames)
                    if (startsWith(frame, name)) found = true;
                for (const std::string& folder : folders)
                    for (const std::string& f : tree.files)
                        if (startsWith(f, folder + "/" + name)) found = true;
            }
        } else if (kind == "armature" && kindOf(name).empty()) {
            for (const std::string& f : tree.files) found = found || lastSegment(f) == name + ".ExportJson";
        } else if (kind == "folder or file") {
            // the code names an animation pack without its ".xml"; a folder
            // of packs holds their sheets and pictures too, under the same stem
            const std::string folder = name.substr(0, name.find_last_of('/'));
            const bool packFolder = std::any_of(tree.files.begin(), tree.files.end(), [&](const std::string& f) {
                return startsWith(f, folder + "/") && lastSegment(f) == f.substr(folder.size() + 1) &&
                       kindOf(f) == "table";
            });
            found = tree.folders.count(name) || tree.files.count(name) ||
                    (packFolder ? tree.files.count(name + ".xml") > 0 : tree.stems.count(name) > 0);
        } else if (inFolder) {
            found = tree.hasFile(name) || (kind == "table" && tree.hasTable(name));
        } else {
            found = tree.frames.count(name) || tree.hasFile(name);
            for (const std::string& folder : folders) found = found || tree.files.count(folder + "/" + name);
        }
        if (found && localisedPicture(lit, head) == Localised::Always && !inFolder) {
            // the English copy, in one of the folders the source names
            bool english = false;
            for (const std::string& folder : folders) {
                const std::string copy = std::string(kEnglishFolder) + "/" + folder + "/" + name;
                if (head) {
                    for (const std::string& f : tree.files) english = english || startsWith(f, copy);
                } else {
                    english = english || tree.files.count(copy) > 0;
                }
            }
            if (!english)
                scan.missing.push_back({shownFile + ":" + std::to_string(lit.line), name,
                                        "is shown on an English device from the " + std::string(kEnglishFolder) +
                                            " copy of its folder, which lacks it"});
        }
        if (found) continue;

        std::string message;
        if (head) message = "no file or frame of the shipped tree starts with it";
        else if (kind == "folder or file") message = "is no folder, animation pack or file of the shipped tree";
        else if (kind == "armature" && kindOf(name).empty()) message = "names an armature no export of the shipped tree (\"" + name + ".ExportJson\") holds";
        else if (inFolder) message = "names a " + kind + " the shipped tree lacks";
        else if (folders.empty()) message = "names a " + kind + " that no sprite sheet holds and the tree's root lacks";
        else message = "names a " + kind + " that no sprite sheet holds and no folder this source names has";
        scan.missing.push_back({shownFile + ":" + std::to_string(lit.line), name, message});
    }
}

// The folders of the tree a source names ("res/CatHome/").
std::set<std::string> foldersNamedIn(const std::string& text, const ShippedTree& tree) {
    std::set<std::string> folders;
    for (const Literal& lit : stringLiterals(text)) {
        std::string t = lit.text;
        while (t.size() > 1 && t.back() == '/') t.pop_back();
        if (tree.folders.count(t)) folders.insert(t);
    }
    return folders;
}

// Every .cpp and .h under `root`; findings are shown as `shown`/path:line.
Scan scanSources(const fs::path& root, const std::string& shown, const ShippedTree& tree,
                 const std::map<std::string, std::string>& allowed) {
    Scan scan;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    for (const fs::path& source : sources) {
        const std::string text = datatest::readFile(source.string());
        std::set<std::string> folders = foldersNamedIn(text, tree);
        for (const char* twin : {".h", ".cpp"}) {
            fs::path other = source;
            other.replace_extension(twin);
            if (other != source && fs::exists(other))
                for (const std::string& f : foldersNamedIn(datatest::readFile(other.string()), tree)) folders.insert(f);
        }
        scanSource(text, folders, shown + "/" + fs::relative(source, root).generic_string(), tree, allowed, scan);
    }
    return scan;
}

std::string describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& f : findings) text += f.where + ": \"" + f.name + "\" " + f.message + "\n";
    return text;
}

class SourceAssetNamesTest : public datatest::DataTest {
protected:
    static fs::path sourceRoot() { return fs::path(VORNPAW_TEST_ASSETS).parent_path() / "src"; }
};

TEST_F(SourceAssetNamesTest, EveryAssetTheCodeNamesIsInTheShippedTree) {
    const ShippedTree tree = readShippedTree();
    const Scan scan = scanSources(sourceRoot(), "src", tree, kNotInTheTree);
    EXPECT_TRUE(scan.missing.empty()) << "the code names assets the shipped tree lacks:\n" << describe(scan.missing);
    // the scan reads the kinds of names the screens use
    for (const char* seen : {"cbcsb/PromptLayer.csb", "hpBar.png", "res/CatHome", "halo.png",
                             "game/animpacker/laser_light", "item_%d.png", "gametask_item_complete.png",
                             "res/achievement/achievementIcon", "music/button_click.mp3", "heidong_Animation"})
        EXPECT_TRUE(scan.checked.count(seen)) << seen << " was not read as an asset name";
}

TEST_F(SourceAssetNamesTest, EveryNameLeftOutIsStillInTheCode) {
    const ShippedTree tree = readShippedTree();
    const Scan scan = scanSources(sourceRoot(), "src", tree, {});
    for (const auto& [name, why] : kNotInTheTree) {
        EXPECT_TRUE(scan.checked.count(name)) << name << " is no longer named by the code: drop it from the list";
        EXPECT_FALSE(tree.hasFile(name) || tree.folders.count(name)) << name << " is in the tree now: check it";
    }
}

TEST_F(SourceAssetNamesTest, ASourceNamingMissingArtIsReportedWithItsLine) {
    const ShippedTree tree = readShippedTree();
    const Scan scan = scanSources(fs::path(datatest::fixtures()) / "sources", "sources", tree,
                                  {{"res/runtime/only_at_run_time.png", "built at run time"}});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"sources/BrokenScreen.h:11", "res/PromptLayer/panel_renamed.png"},
        {"sources/BrokenScreen.h:12", "gunsicon_old.png"},
        {"sources/BrokenScreen.h:16", "cbcsb/NoSuchLayer.csb"},
        {"sources/BrokenScreen.h:17", "music/effect_gone.mp3"},
        {"sources/BrokenScreen.h:18", "game/animpacker/no_such_pack"},
        {"sources/BrokenScreen.h:24", "game/bonus/gone_%d.png"},
        {"sources/BrokenScreen.h:28", "res/GameMainScene/planet_"},
        {"sources/BrokenScreen.h:32", "gametask_item_gone.png"},
        {"sources/BrokenScreen.h:33", "res/NoSuchFolder"},
        {"sources/BrokenScreen.h:35", "again.png"},
        {"sources/BrokenScreen.h:37", "ribbon_"},
        {"sources/BrokenScreen.h:40", "gone_Animation"},
    };
    std::vector<std::pair<std::string, std::string>> got;
    for (const Finding& f : scan.missing) got.emplace_back(f.where, f.name);
    EXPECT_EQ(expected, got) << describe(scan.missing);
    ASSERT_FALSE(scan.missing.empty());
    EXPECT_EQ("sources/BrokenScreen.h:11: \"res/PromptLayer/panel_renamed.png\" names a picture the shipped tree lacks\n",
              describe({scan.missing.front()}));
}

// The layout caption table (en_US/xml/uiTextContent.xml) names a screen and
// a widget path under the screen's layout; a screen's code passes its name
// to translateUIContent and builds its layout. A row whose screen nobody
// translates, or whose path leads to no text widget of that screen's
// layouts, leaves the layout's Chinese caption on an English device.
struct TranslatedScreen {
    std::set<std::string> layouts;  // the ".csb" the translating sources name
};

std::map<std::string, TranslatedScreen> screensTranslatedIn(const fs::path& root) {
    std::map<std::string, TranslatedScreen> screens;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::string text = datatest::readFile(entry.path().string());
        if (text.find("translateUIContent(") == std::string::npos) continue;
        fs::path header = entry.path();
        header.replace_extension(".h");
        if (fs::exists(header)) text += "\n" + datatest::readFile(header.string());
        std::set<std::string> names, layouts;
        for (const Literal& lit : stringLiterals(text)) {
            names.insert(lit.text);
            if (kindOf(lit.text) == "layout") layouts.insert(lit.text);
        }
        for (const std::string& name : names) screens[name].layouts.insert(layouts.begin(), layouts.end());
    }
    return screens;
}

bool pathLeadsToText(engine::Node* node, const std::string& path) {
    if (!node) return false;
    if (dynamic_cast<engine::ui::TextWidgetBase*>(LocaleManager::findChildNode(node, path))) return true;
    for (engine::Node* child : node->getChildren())
        if (pathLeadsToText(child, path)) return true;
    return false;
}

TEST_F(SourceAssetNamesTest, EveryLayoutCaptionFindsItsTextWidget) {
    LocaleManager* locale = LocaleManager::getInstance();
    locale->setLocaleLanguage("en_US");
    locale->loadUILcaleData();
    const std::vector<UILocaleInfo> rows = locale->getUILocaleData();
    locale->setLocaleLanguage("");
    locale->loadUILcaleData();  // the plain files carry no caption rows
    ASSERT_FALSE(rows.empty()) << "en_US/xml/uiTextContent.xml was not read";

    const std::map<std::string, TranslatedScreen> screens = screensTranslatedIn(sourceRoot());
    std::map<std::string, engine::Node*> built;
    engine::LogCapture quiet;
    for (const UILocaleInfo& row : rows) {
        const std::string what = "en_US/xml/uiTextContent.xml row " + std::to_string(row.id) + " (" + row.name + " " +
                                 row.path + ")";
        EXPECT_EQ("TextBMFont", row.type) << what << ": only TextBMFont rows are shown";
        EXPECT_FALSE(row.value.empty()) << what << ": no text";
        auto screen = screens.find(row.name);
        if (screen == screens.end() || screen->second.layouts.empty()) {
            ADD_FAILURE() << what << ": no source under src/ translates the screen \"" << row.name
                          << "\" with a layout it names";
            continue;
        }
        bool found = false;
        for (const std::string& layout : screen->second.layouts) {
            if (!built.count(layout)) {
                built[layout] = engine::ui::LayoutLoader::createNode(layout);
                if (built[layout]) built[layout]->retain();
            }
            found = found || pathLeadsToText(built[layout], row.path);
        }
        EXPECT_TRUE(found) << what << ": no text widget at that path in the layouts of the sources that translate "
                           << row.name;
    }
    for (auto& [layout, node] : built)
        if (node) node->release();
}

}  // namespace
