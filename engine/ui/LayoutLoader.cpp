/*
 * Builds a tree of nodes from a JSON layout. Text is parsed into a document, and buildNode then
 * makes each node by type, applies the common fields and recurses into the children; a node of
 * type Layout pulls in another file through the same path. A Context travels along with the
 * current source name, the chain of open files and, when assets are being listed, the list to
 * fill. Mistakes inside a layout are logged and replaced by defaults or plain nodes, so that only
 * an unreadable top-level document makes the whole load fail.
 */
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FixedAssetCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutSpecialNodes.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"

namespace engine::ui {

using nlohmann::json;

namespace {

// deeper than this is a runaway include chain or a generated file gone wrong
constexpr int kMaxDepth = 64;

// One Context serves a whole load, nested files included. `source` is overwritten on entering a
// file and has to be put back by whoever included it; `includes` is pushed and popped around each
// file's nodes.
struct Context {
    std::string source;                 // the file being read, for log lines
    std::vector<std::string> includes;  // files being read, outermost first
    std::vector<LayoutAsset>* assets = nullptr;  // listAssets: what the nodes name
};

// --- field readers: a field of the wrong kind is logged and left out --------

const char* nodeLabel(const json& j) {
    auto it = j.find("name");
    // get_ref gives a reference into the document, so the returned pointer is good for as long as
    // `j` lives. Taking a copy here would leave it dangling.
    return it != j.end() && it->is_string() ? it->get_ref<const std::string&>().c_str() : "";
}

void wrongKind(const Context& ctx, const json& j, const char* key, const char* expected) {
    log("LayoutLoader: %s: field \"%s\" of node \"%s\" should be %s; ignored", ctx.source.c_str(), key,
        nodeLabel(j), expected);
}

// False means absent or unusable, and only the second is logged. `out` is already written when the
// finite test fails, so callers must use it only on true; a value such as 1e39 fits a double but
// not a float.
bool readNumber(const Context& ctx, const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_number()) {
        wrongKind(ctx, j, key, "a number");
        return false;
    }
    out = it->get<float>();
    if (!std::isfinite(out)) {
        wrongKind(ctx, j, key, "a finite number");
        return false;
    }
    return true;
}

bool readInt(const Context& ctx, const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    // Tests how the number is written, so 3 is accepted while 3.0 is logged and ignored.
    if (!it->is_number_integer()) {
        wrongKind(ctx, j, key, "a whole number");
        return false;
    }
    out = it->get<int>();
    return true;
}

bool readBool(const Context& ctx, const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_boolean()) {
        wrongKind(ctx, j, key, "true or false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool readString(const Context& ctx, const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_string()) {
        wrongKind(ctx, j, key, "a string");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool readPair(const Context& ctx, const json& j, const char* key, float& a, float& b) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    // Checked as a whole before anything is written: a bad second element leaves both outputs as
    // they were.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        wrongKind(ctx, j, key, "a pair of numbers [a, b]");
        return false;
    }
    a = (*it)[0].get<float>();
    b = (*it)[1].get<float>();
    return true;
}

bool readVec2(const Context& ctx, const json& j, const char* key, Vec2& out) {
    return readPair(ctx, j, key, out.x, out.y);
}

bool readSize(const Context& ctx, const json& j, const char* key, Size& out) {
    // Read into locals so that a negative side leaves `out` untouched.
    float w, h;
    if (!readPair(ctx, j, key, w, h)) return false;
    if (w < 0 || h < 0) {
        wrongKind(ctx, j, key, "a size of no negative side");
        return false;
    }
    out = Size(w, h);
    return true;
}

bool readColor(const Context& ctx, const json& j, const char* key, Color3B& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    bool ok = it->is_array() && it->size() == 3;
    // `ok` guards the indexing, so elements are examined only once the value is known to be an
    // array of three.
    for (size_t i = 0; ok && i < 3; ++i) ok = (*it)[i].is_number();
    if (!ok) {
        wrongKind(ctx, j, key, "a colour [r, g, b]");
        return false;
    }
    // Fractions are cut off and the result is clamped, so 127.9 becomes 127, 300 becomes 255 and
    // -5 becomes 0.
    auto c = [&](size_t i) { return uint8_t(std::clamp((*it)[i].get<int>(), 0, 255)); };
    out = Color3B(c(0), c(1), c(2));
    return true;
}

bool readRect(const Context& ctx, const json& j, const char* key, Rect& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    bool ok = it->is_array() && it->size() == 4;
    for (size_t i = 0; ok && i < 4; ++i) ok = (*it)[i].is_number();
    if (!ok) {
        wrongKind(ctx, j, key, "a rectangle [x, y, w, h]");
        return false;
    }
    out = Rect((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
    return true;
}

// The pointer refers into `j` and must not outlive it. Null stands for both an absent field and
// one of the wrong kind.
const json* readObject(const Context& ctx, const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_object()) {
        wrongKind(ctx, j, key, "an object");
        return nullptr;
    }
    return &*it;
}

// "#name" is a frame of the sprite-frame cache
TextureResType resTypeOf(const std::string& name) {
    return !name.empty() && name[0] == '#' ? TextureResType::PLIST : TextureResType::LOCAL;
}
// Ask resTypeOf about the original name before stripping it, since the mark is what tells the two
// kinds apart: "#star.png" is PLIST with the name "star.png".
std::string stripHash(const std::string& name) { return !name.empty() && name[0] == '#' ? name.substr(1) : name; }

// What a node names, for listAssets.
void noteAsset(const Context& ctx, const json& j, const char* field, LayoutAsset::Kind kind, const std::string& name,
               const std::string& armature = std::string()) {
    // Does nothing on a normal load, where `assets` is null. Fields left empty are not listed.
    if (!ctx.assets || name.empty()) return;
    LayoutAsset a;
    a.kind = kind;
    a.name = name;
    // The file being read at this moment, so an asset named inside an included layout is credited
    // to that layout.
    a.layout = ctx.source;
    a.node = nodeLabel(j);
    a.field = field;
    a.armature = armature;
    ctx.assets->push_back(std::move(a));
}

// A picture name: a file, or "#frame"
void notePicture(const Context& ctx, const json& j, const char* field, const std::string& name) {
    noteAsset(ctx, j, field, resTypeOf(name) == TextureResType::PLIST ? LayoutAsset::Kind::Frame : LayoutAsset::Kind::Picture,
              stripHash(name));
}

// --- per-type fields ---------------------------------------------------------

void applyWidgetFields(const Context& ctx, const json& j, Widget* w) {
    // One variable serves all the fields; it holds a meaningful value only inside the branch whose
    // reader returned true.
    bool b;
    if (readBool(ctx, j, "touchEnabled", b)) w->setTouchEnabled(b);
    if (readBool(ctx, j, "enabled", b)) w->setEnabled(b);
    if (readBool(ctx, j, "bright", b)) w->setBright(b);
    if (readBool(ctx, j, "swallowTouches", b)) w->setSwallowTouches(b);
    if (readBool(ctx, j, "propagateTouches", b)) w->setPropagateTouchEvents(b);
}

void applyScale9(const Context& ctx, const json& j, Widget* w);

// Also used for scroll, list, page and table views, which are panels underneath. The layout type
// is left out for that reason and is applied separately, to panels that are not scroll views.
void applyPanelFields(const Context& ctx, const json& j, Layout* panel) {
    Color3B c;
    if (readColor(ctx, j, "backgroundColor", c)) panel->setBackGroundColor(c);
    int opacity;
    if (readInt(ctx, j, "backgroundOpacity", opacity)) panel->setBackGroundColorOpacity(uint8_t(std::clamp(opacity, 0, 255)));
    std::string image;
    if (readString(ctx, j, "backgroundImage", image)) {
        notePicture(ctx, j, "backgroundImage", image);
        panel->setBackGroundImage(stripHash(image), resTypeOf(image));
    }
    bool clip;
    if (readBool(ctx, j, "clipping", clip)) panel->setClippingEnabled(clip);
    applyScale9(ctx, j, panel);
}

// Called after the size is known and before the children exist, so each child added later is
// arranged as it arrives.
void applyPanelLayoutType(const Context& ctx, const json& j, Layout* panel) {
    std::string type;
    if (!readString(ctx, j, "layoutType", type)) return;
    if (type == "absolute") panel->setLayoutType(Layout::Type::ABSOLUTE);
    else if (type == "vertical") panel->setLayoutType(Layout::Type::VERTICAL);
    else if (type == "horizontal") panel->setLayoutType(Layout::Type::HORIZONTAL);
    else wrongKind(ctx, j, "layoutType", "\"absolute\", \"vertical\" or \"horizontal\"");
}

void applyScale9(const Context& ctx, const json& j, Widget* w) {
    const json* s9 = readObject(ctx, j, "scale9");
    if (!s9) return;
    // The presence of the object is enough to turn slicing on; "enabled": false turns it off
    // explicitly. Insets are passed on only when given, so the widget otherwise keeps its own.
    bool on = true;
    readBool(ctx, *s9, "enabled", on);
    Rect insets;
    const bool hasInsets = readRect(ctx, *s9, "capInsets", insets);
    // The setters share no common interface, hence the casts. For buttons and image views, turning
    // slicing on also stops the picture from dictating the widget's size. A widget of another kind
    // is left alone without a log line.
    if (auto* b = dynamic_cast<Button*>(w)) {
        b->setScale9Enabled(on);
        if (hasInsets) b->setCapInsets(insets);
    } else if (auto* v = dynamic_cast<ImageView*>(w)) {
        v->setScale9Enabled(on);
        if (hasInsets) v->setCapInsets(insets);
    } else if (auto* bar = dynamic_cast<LoadingBar*>(w)) {
        bar->setScale9Enabled(on);
        if (hasInsets) bar->setCapInsets(insets);
    } else if (auto* panel = dynamic_cast<Layout*>(w)) {
        panel->setBackGroundImageScale9Enabled(on);
        if (hasInsets) panel->setBackGroundImageCapInsets(insets);
    }
}

void applyScrollFields(const Context& ctx, const json& j, ScrollView* v) {
    std::string dir;
    if (readString(ctx, j, "direction", dir)) {
        if (dir == "vertical") v->setDirection(ScrollView::Direction::VERTICAL);
        else if (dir == "horizontal") v->setDirection(ScrollView::Direction::HORIZONTAL);
        else if (dir == "both") v->setDirection(ScrollView::Direction::BOTH);
        else if (dir == "none") v->setDirection(ScrollView::Direction::NONE);
        else wrongKind(ctx, j, "direction", "\"vertical\", \"horizontal\", \"both\" or \"none\"");
    }
    bool b;
    if (readBool(ctx, j, "bounce", b)) v->setBounceEnabled(b);
    if (readBool(ctx, j, "inertia", b)) v->setInertiaScrollEnabled(b);
}

// Pages accept two directions, so this stands in for applyScrollFields, and the bounce and inertia
// fields are not read for them.
void applyPageFields(const Context& ctx, const json& j, PageView* pages) {
    std::string dir;
    if (!readString(ctx, j, "direction", dir)) return;
    if (dir == "horizontal") pages->setDirection(ScrollView::Direction::HORIZONTAL);
    else if (dir == "vertical") pages->setDirection(ScrollView::Direction::VERTICAL);
    else wrongKind(ctx, j, "direction", "\"horizontal\" or \"vertical\"");
}

void applyTableFields(const Context& ctx, const json& j, TableView* table) {
    std::string s;
    if (readString(ctx, j, "direction", s)) {
        if (s == "vertical") table->setDirection(ScrollView::Direction::VERTICAL);
        else if (s == "horizontal") table->setDirection(ScrollView::Direction::HORIZONTAL);
        else wrongKind(ctx, j, "direction", "\"vertical\" or \"horizontal\"");
    }
    if (readString(ctx, j, "fillOrder", s)) {
        if (s == "topDown") table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        else if (s == "bottomUp") table->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
        else wrongKind(ctx, j, "fillOrder", "\"topDown\" or \"bottomUp\"");
    }
    bool b;
    if (readBool(ctx, j, "bounce", b)) table->setBounceEnabled(b);
    if (readBool(ctx, j, "inertia", b)) table->setInertiaScrollEnabled(b);
}

void applyListFields(const Context& ctx, const json& j, ListView* list) {
    float margin;
    if (readNumber(ctx, j, "itemsMargin", margin)) list->setItemsMargin(margin);
    std::string g;
    // Without a usable gravity the list keeps its default; the margin above has been applied by
    // then.
    if (!readString(ctx, j, "gravity", g)) return;
    static const std::pair<const char*, ListView::Gravity> names[] = {
        {"left", ListView::Gravity::LEFT},       {"right", ListView::Gravity::RIGHT},
        {"centerHorizontal", ListView::Gravity::CENTER_HORIZONTAL},
        {"top", ListView::Gravity::TOP},         {"bottom", ListView::Gravity::BOTTOM},
        {"centerVertical", ListView::Gravity::CENTER_VERTICAL}};
    for (auto& [name, gravity] : names)
        if (g == name) {
            list->setGravity(gravity);
            return;
        }
    wrongKind(ctx, j, "gravity", "a gravity name");
}

// Accepts a string, where a leading '#' selects a frame, or an object with "file" or "frame",
// where the '#' on the frame is optional. If both are given the frame wins.
Sprite* makeSprite(const Context& ctx, const json& j) {
    auto it = j.find("sprite");
    if (it == j.end()) return Sprite::create();
    std::string file, frame;
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        (resTypeOf(s) == TextureResType::PLIST ? frame : file) = stripHash(s);
    } else if (it->is_object()) {
        readString(ctx, *it, "file", file);
        readString(ctx, *it, "frame", frame);
        frame = stripHash(frame);
    } else {
        wrongKind(ctx, j, "sprite", "a file name or {\"file\"} / {\"frame\"}");
    }
    // Noted before creation is tried, so a picture that cannot be found still appears in the list.
    if (!frame.empty()) noteAsset(ctx, j, "sprite", LayoutAsset::Kind::Frame, frame);
    else noteAsset(ctx, j, "sprite", LayoutAsset::Kind::Picture, file);
    Sprite* s = nullptr;
    if (!frame.empty()) s = Sprite::createWithSpriteFrameName(frame);
    else if (!file.empty()) s = Sprite::create(file);
    // A sprite that names nothing is legitimate and stays silent; the log line is for a name that
    // produced no sprite.
    if (!s && (!frame.empty() || !file.empty()))
        log("LayoutLoader: %s: sprite \"%s\" has no picture %s", ctx.source.c_str(), nodeLabel(j),
            (frame.empty() ? file : frame).c_str());
    return s ? s : Sprite::create();
}

// Makes the node of the type and applies the fields that come before the
// size (pictures and texts, so an explicit size can win over them).
Node* makeTyped(const Context& ctx, const json& j, const std::string& type) {
    // Scratch string for the field being read. Each use sits behind a successful readString, so a
    // value from an earlier field is not picked up by mistake.
    std::string s;
    if (type == "Node") return Node::create();
    if (type == "Sprite") {
        Sprite* sprite = makeSprite(ctx, j);
        bool b;
        if (readBool(ctx, j, "flipX", b)) sprite->setFlippedX(b);
        if (readBool(ctx, j, "flipY", b)) sprite->setFlippedY(b);
        return sprite;
    }
    if (type == "Panel") {
        Layout* panel = Layout::create();
        applyPanelFields(ctx, j, panel);
        return panel;
    }
    if (type == "Button") {
        Button* b = Button::create();
        std::string normal, pressed, disabled;
        readString(ctx, j, "normal", normal);
        readString(ctx, j, "pressed", pressed);
        readString(ctx, j, "disabled", disabled);
        notePicture(ctx, j, "normal", normal);
        notePicture(ctx, j, "pressed", pressed);
        notePicture(ctx, j, "disabled", disabled);
        // Empty names are skipped because loading an empty normal picture would pass a zero size
        // to the button.
        if (!normal.empty()) b->loadTextureNormal(stripHash(normal), resTypeOf(normal));
        if (!pressed.empty()) b->loadTexturePressed(stripHash(pressed), resTypeOf(pressed));
        if (!disabled.empty()) b->loadTextureDisabled(stripHash(disabled), resTypeOf(disabled));
        applyScale9(ctx, j, b);
        float size;
        // Size, colour and font come before the text: without text the font setter builds no
        // label, so setTitleText creates it once with everything in place.
        if (readNumber(ctx, j, "fontSize", size)) b->setTitleFontSize(size);
        Color3B c;
        if (readColor(ctx, j, "textColor", c)) b->setTitleColor(c);
        if (readString(ctx, j, "font", s)) {
            noteAsset(ctx, j, "font", LayoutAsset::Kind::Font, s);
            b->setTitleFontName(s);
        }
        if (readString(ctx, j, "text", s)) b->setTitleText(s);
        bool zoom;
        if (readBool(ctx, j, "pressedAction", zoom)) b->setPressedActionEnabled(zoom);
        return b;
    }
    if (type == "ImageView") {
        ImageView* v = ImageView::create();
        // An empty name is not an error; the widget is simply left without a picture.
        if (readString(ctx, j, "image", s) && !s.empty()) {
            notePicture(ctx, j, "image", s);
            v->loadTexture(stripHash(s), resTypeOf(s));
        }
        applyScale9(ctx, j, v);
        return v;
    }
    if (type == "Text") {
        Text* t = Text::create();
        float size;
        if (readNumber(ctx, j, "fontSize", size)) t->setFontSize(size);
        if (readString(ctx, j, "font", s)) {
            noteAsset(ctx, j, "font", LayoutAsset::Kind::Font, s);
            t->setFontName(s);
        }
        Color3B c;
        if (readColor(ctx, j, "textColor", c)) t->setTextColor(Color4B(c, 255));
        if (readString(ctx, j, "hAlign", s)) {
            if (s == "left") t->setTextHorizontalAlignment(TextHAlignment::Left);
            else if (s == "center") t->setTextHorizontalAlignment(TextHAlignment::Center);
            else if (s == "right") t->setTextHorizontalAlignment(TextHAlignment::Right);
            else wrongKind(ctx, j, "hAlign", "\"left\", \"center\" or \"right\"");
        }
        if (readString(ctx, j, "vAlign", s)) {
            if (s == "top") t->setTextVerticalAlignment(TextVAlignment::Top);
            else if (s == "center") t->setTextVerticalAlignment(TextVAlignment::Center);
            else if (s == "bottom") t->setTextVerticalAlignment(TextVAlignment::Bottom);
            else wrongKind(ctx, j, "vAlign", "\"top\", \"center\" or \"bottom\"");
        }
        Size area;
        if (readSize(ctx, j, "areaSize", area)) t->setTextAreaSize(area);
        if (readString(ctx, j, "text", s)) t->setString(s);
        return t;
    }
    if (type == "TextBMFont") {
        TextBMFont* t = TextBMFont::create();
        std::string text;
        readString(ctx, j, "text", text);
        t->setString(text);
        if (readString(ctx, j, "font", s)) {
            noteAsset(ctx, j, "font", LayoutAsset::Kind::BitmapFont, s);
            t->setFntFile(s);
        }
        return t;
    }
    if (type == "TextAtlas") {
        TextAtlas* t = TextAtlas::create();
        std::string text;
        readString(ctx, j, "text", text);
        // With a character map the text goes in together with the map through setProperty; without
        // one it is set alone. The first character defaults to "0", which suits a strip of digits.
        if (const json* map = readObject(ctx, j, "charMap")) {
            std::string file, start = "0";
            int w = 0, h = 0;
            readString(ctx, *map, "file", file);
            readInt(ctx, *map, "itemWidth", w);
            readInt(ctx, *map, "itemHeight", h);
            readString(ctx, *map, "startChar", start);
            noteAsset(ctx, j, "charMap", LayoutAsset::Kind::CharMap, file);
            t->setProperty(text, file, w, h, start);
        } else {
            t->setString(text);
        }
        return t;
    }
    if (type == "LoadingBar") {
        LoadingBar* bar = LoadingBar::create();
        if (readString(ctx, j, "image", s) && !s.empty()) {
            notePicture(ctx, j, "image", s);
            bar->loadTexture(stripHash(s), resTypeOf(s));
        }
        applyScale9(ctx, j, bar);
        if (readString(ctx, j, "direction", s)) {
            if (s == "left") bar->setDirection(LoadingBar::Direction::LEFT);
            else if (s == "right") bar->setDirection(LoadingBar::Direction::RIGHT);
            else wrongKind(ctx, j, "direction", "\"left\" or \"right\"");
        }
        float percent;
        if (readNumber(ctx, j, "percent", percent)) bar->setPercent(percent);
        return bar;
    }
    if (type == "ScrollView" || type == "ListView" || type == "PageView") {
        ScrollView* v = type == "ListView"   ? ListView::create()
                        : type == "PageView" ? static_cast<ScrollView*>(PageView::create())
                                             : ScrollView::create();
        applyPanelFields(ctx, j, v);
        // Pages have their own direction reader below, so they skip this one; otherwise a bad
        // direction could be logged twice.
        if (type != "PageView") applyScrollFields(ctx, j, v);
        if (auto* list = dynamic_cast<ListView*>(v)) applyListFields(ctx, j, list);
        if (auto* pages = dynamic_cast<PageView*>(v)) applyPageFields(ctx, j, pages);
        return v;
    }
    if (type == "TableView") {
        // the screen gives it its data source and delegate, then reloads
        auto* table = createAutoreleased<TableView>();
        if (!table) return nullptr;
        applyPanelFields(ctx, j, table);
        applyTableFields(ctx, j, table);
        return table;
    }
    if (type == "Armature") {
        // The object is examined here only when assets are being listed; building the node is left
        // to createArmatureNode, which gets the whole JSON node. If no file is given the
        // armature's name is listed in its place.
        if (const json* a = ctx.assets ? readObject(ctx, j, "armature") : nullptr) {
            std::string file, name;
            readString(ctx, *a, "file", file);
            readString(ctx, *a, "name", name);
            noteAsset(ctx, j, "armature", LayoutAsset::Kind::Armature, file.empty() ? name : file, name);
        }
        return detail::createArmatureNode(j, ctx.source);
    }
    if (type == "Particle") {
        // Outside listAssets the iterator is set to the end, so both branches below fall through.
        // The particle may be a plain file name or an object with a "file" string.
        auto it = ctx.assets ? j.find("particle") : j.end();
        if (it != j.end() && it->is_string()) noteAsset(ctx, j, "particle", LayoutAsset::Kind::Particle, it->get<std::string>());
        else if (it != j.end() && it->is_object() && it->contains("file") && (*it)["file"].is_string())
            noteAsset(ctx, j, "particle", LayoutAsset::Kind::Particle, (*it)["file"].get<std::string>());
        return detail::createParticleNode(j, ctx.source);
    }
    // buildNode turns null into a logged plain node, so an unknown type still keeps its position
    // and children.
    return nullptr;
}

// Fields every node has. Absent fields keep the type's defaults.
void applyCommon(const Context& ctx, const json& j, Node* n) {
    // Runs after the type's own fields, so values here win over what a picture or text has set.
    // For an included layout it runs a second time on the same root with the outer node's fields,
    // and those absent there leave the included values standing.
    std::string name;
    if (readString(ctx, j, "name", name)) n->setName(name);
    int tag;
    if (readInt(ctx, j, "tag", tag)) n->setTag(tag);
    Vec2 v;
    if (readVec2(ctx, j, "anchor", v)) n->setAnchorPoint(v);
    Size size;
    if (readSize(ctx, j, "size", size)) {
        // a sprite is as big as its picture; only its placeholder takes a size
        auto* sprite = dynamic_cast<Sprite*>(n);
        if (!sprite || sprite->isPlaceholder()) n->setContentSize(size);
    }
    if (readVec2(ctx, j, "position", v)) n->setPosition(v);
    auto it = j.find("scale");
    if (it != j.end()) {
        float s;
        // A single number scales both axes and a pair scales them apart. Anything else goes to
        // readVec2, which logs it.
        if (it->is_number()) {
            if (readNumber(ctx, j, "scale", s)) n->setScale(s);
        } else if (readVec2(ctx, j, "scale", v)) {
            n->setScale(v.x, v.y);
        }
    }
    float r;
    if (readNumber(ctx, j, "rotation", r)) n->setRotation(r);
    bool visible;
    if (readBool(ctx, j, "visible", visible)) n->setVisible(visible);
    int opacity;
    if (readInt(ctx, j, "opacity", opacity)) n->setOpacity(uint8_t(std::clamp(opacity, 0, 255)));
    Color3B c;
    if (readColor(ctx, j, "color", c)) n->setColor(c);
    int z;
    // buildChildren reads this back when it attaches the node to its parent.
    if (readInt(ctx, j, "zOrder", z)) n->setLocalZOrder(z);
    if (auto* w = dynamic_cast<Widget*>(n)) applyWidgetFields(ctx, j, w);
}

Node* loadFile(const std::string& file, Context& ctx, int depth, std::string& error);

Node* buildNode(const json& j, Context& ctx, int depth);

// Each child is complete, with its own size and descendants, before it is attached. A panel that
// arranges its children depends on this, because it measures them in addChild.
void buildChildren(const json& j, Context& ctx, Node* parent, int depth) {
    auto it = j.find("children");
    if (it == j.end()) return;
    if (!it->is_array()) {
        wrongKind(ctx, j, "children", "an array of nodes");
        return;
    }
    for (const json& c : *it) {
        if (!c.is_object()) {
            log("LayoutLoader: %s: a child of \"%s\" is not an object; skipped", ctx.source.c_str(), nodeLabel(j));
            continue;
        }
        // Null comes back only past the depth limit; other problems yield a plain node. Passing
        // the z order read from the child keeps the value applyCommon gave it.
        if (Node* child = buildNode(c, ctx, depth + 1)) parent->addChild(child, child->getLocalZOrder());
    }
}

// Another layout file in place of this node; the node's own fields override
// the included root's.
Node* buildInclude(const json& j, Context& ctx, int depth) {
    std::string file;
    if (!readString(ctx, j, "file", file) || file.empty()) {
        log("LayoutLoader: %s: layout node \"%s\" names no file; using a plain Node", ctx.source.c_str(),
            nodeLabel(j));
        return Node::create();
    }
    // Looks only at files still open, so A including B including A is stopped, while the same file
    // may be used many times side by side. Names are compared as written.
    if (std::find(ctx.includes.begin(), ctx.includes.end(), file) != ctx.includes.end()) {
        log("LayoutLoader: %s: %s includes itself; using a plain Node", ctx.source.c_str(), file.c_str());
        return Node::create();
    }
    // Listed before loading, so a layout that turns out to be missing is reported too.
    noteAsset(ctx, j, "file", LayoutAsset::Kind::Layout, file);
    const std::string outer = ctx.source;
    std::string error;
    Node* n = loadFile(file, ctx, depth, error);
    // loadFile leaves `source` at the inner file. Without this, log lines and assets for the rest
    // of the outer file would name the wrong one.
    ctx.source = outer;
    if (!n) {
        log("LayoutLoader: cannot load %s: %s", file.c_str(), error.c_str());
        // A failed include costs only its own content; the node stays, and the caller applies its
        // fields and children.
        return Node::create();
    }
    return n;
}

// The order matters: type fields, common fields with the size, inner size or layout type, then the
// children, who are added to a parent that is already set up. For an include, children given on
// the outer node are added after those of the included root.
Node* buildNode(const json& j, Context& ctx, int depth) {
    // Depth starts at 0, so levels 0 to 64 are built and a node at 65 is dropped with all below
    // it. An included root takes the depth of the node it replaces, so nesting is counted across
    // files.
    if (depth > kMaxDepth) {
        log("LayoutLoader: %s: nodes nested deeper than %d; the rest is left out", ctx.source.c_str(), kMaxDepth);
        return nullptr;
    }
    std::string type = "Node";
    // An absent type quietly means Node; one that is not a string is logged by the reader first.
    if (j.contains("type") && !readString(ctx, j, "type", type)) type = "Node";
    Node* n = type == "Layout" ? buildInclude(j, ctx, depth) : makeTyped(ctx, j, type);
    if (!n) {
        log("LayoutLoader: %s: unknown type \"%s\" of node \"%s\"; using a plain Node", ctx.source.c_str(),
            type.c_str(), nodeLabel(j));
        n = Node::create();
    }
    applyCommon(ctx, j, n);
    if (auto* scroll = dynamic_cast<ScrollView*>(n)) {
        Size inner;
        if (readSize(ctx, j, "innerSize", inner)) scroll->setInnerContainerSize(inner);
    }
    // Scroll views are panels too and would pass the first test, so they are ruled out explicitly.
    if (auto* panel = dynamic_cast<Layout*>(n); panel && !dynamic_cast<ScrollView*>(n))
        applyPanelLayoutType(ctx, j, panel);
    buildChildren(j, ctx, n, depth);
    return n;
}

bool parseText(const std::string& text, json& out, std::string& error) {
    // Caught ahead of the parser to give a plainer message for a blank file.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the file is empty";
        return false;
    }
    try {
        // comments are allowed: the files are written by hand
        out = json::parse(text, nullptr, true, true);
    } catch (const json::exception& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    // Field lookups further on expect an object, so an array or a bare value at the root is
    // refused here.
    if (!out.is_object()) {
        error = "the root is not an object";
        return false;
    }
    return true;
}

// Path for text that does not come from a file: it is parsed on each call, and its source name is
// not entered in the include chain.
Node* buildRoot(const std::string& text, Context& ctx, int depth, std::string& error) {
    json doc;
    if (!parseText(text, doc, error)) return nullptr;
    return buildNode(doc, ctx, depth);
}

Node* loadFile(const std::string& file, Context& ctx, int depth, std::string& error) {
    FileUtils* fu = FileUtils::getInstance();
    if (file.empty() || !fu->isFileExist(file)) {
        error = "file not found";
        return nullptr;
    }
    // a layout of the fixed asset tree is parsed once; its nodes are built
    // afresh every time
    static FixedAssetCache<json> parsed;
    // Set by the callback as a side effect, so a parse failure can be told from a document. If the
    // callback is not needed, it stays true.
    bool ok = true;
    // The shared pointer keeps the document alive while its nodes are built, although nested
    // includes use the same cache in the meantime.
    const std::shared_ptr<const json> doc =
        parsed.get(file, [&](json& out) { return ok = parseText(fu->getStringFromFile(file), out, error); });
    if (!ok) return nullptr;
    ctx.source = file;
    // Stays on the chain exactly while this file's nodes are built; that is what lets buildInclude
    // recognise a cycle.
    ctx.includes.push_back(file);
    Node* n = buildNode(*doc, ctx, depth);
    ctx.includes.pop_back();
    return n;
}

// Depth first, parent before children, starting with the node itself. With duplicate names the
// first in that order is returned, even if another lies nearer the root in a later branch.
Node* seekByName(Node* n, const std::string& name) {
    if (n->getName() == name) return n;
    for (Node* c : n->getChildren())
        if (Node* found = seekByName(c, name)) return found;
    return nullptr;
}

Node* seekByTag(Node* n, int tag) {
    if (n->getTag() == tag) return n;
    for (Node* c : n->getChildren())
        if (Node* found = seekByTag(c, tag)) return found;
    return nullptr;
}

}  // namespace

Node* LayoutLoader::createNode(const std::string& file) {
    Context ctx;
    std::string error;
    // Null here means that the top-level file is missing or does not parse to an object. Faults in
    // nested layouts have been logged and replaced by then.
    Node* n = loadFile(file, ctx, 0, error);
    if (!n) log("LayoutLoader: cannot load %s: %s", file.c_str(), error.c_str());
    return n;
}

Node* LayoutLoader::createNodeFromString(const std::string& text, const std::string& source) {
    Context ctx;
    // Used for log lines and handed to the armature and particle builders; it is not opened as a
    // file.
    ctx.source = source;
    std::string error;
    Node* n = buildRoot(text, ctx, 0, error);
    if (!n) log("LayoutLoader: cannot load %s: %s", source.c_str(), error.c_str());
    return n;
}

// Collects the names by really building the tree, so it costs as much as a load and logs the same
// complaints. Missing pictures do not make it return false. On failure `out` is empty, and
// `error`, if given, holds the reason; on success `error` is not touched.
bool LayoutLoader::listAssets(const std::string& file, std::vector<LayoutAsset>& out, std::string* error) {
    out.clear();
    Context ctx;
    ctx.assets = &out;
    std::string why;
    // Holds the tree for the length of the call; it was built for its names and is let go on
    // return.
    RefPtr<Node> n(loadFile(file, ctx, 0, why));
    if (!n && error) *error = why;
    return n != nullptr;
}

Node* LayoutLoader::seekNodeByName(Node* root, const std::string& name) {
    // The recursive search dereferences its node at once, so a null root is turned away here.
    return root ? seekByName(root, name) : nullptr;
}

Node* LayoutLoader::seekNodeByTag(Node* root, int tag) { return root ? seekByTag(root, tag) : nullptr; }

}  // namespace engine::ui
