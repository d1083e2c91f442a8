/*
 * Turns the JSON text of an armature export into the plain data structs, and supplies the easing
 * curves and name lookups that go with them. parseArmatureExport works top down through armatures,
 * bones, movements and keyframes; the parsers pass along a text that says where in the export they
 * are. A failed check throws FormatError through fail, and the single try block turns it, like an
 * error of the JSON library, into false and a message. Bones have to be parsed and ordered before
 * movements, because tracks and display indexes are checked against them.
 */
#include "engine/armature/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace engine {

// Apart from Step, the curves run from 0 at t = 0 to 1 at t = 1, and the clamp keeps a t outside
// that range from overshooting. Step stays 0 even at t = 1, so the held values change only when
// the next key takes over.
float applyTweenEasing(TweenEasing easing, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (easing) {
        case TweenEasing::Linear: return t;
        case TweenEasing::Step: return 0;
        case TweenEasing::QuadIn: return t * t;
        case TweenEasing::QuadOut: return t * (2 - t);
        // The halves meet at 0.5 and mirror each other: t = 0.25 gives 2 * 0.0625 = 0.125, t =
        // 0.75 gives -1 + 2.5 * 0.75 = 0.875.
        case TweenEasing::QuadInOut: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case TweenEasing::CubicIn: return t * t * t;
        case TweenEasing::CubicOut: { float u = t - 1; return u * u * u + 1; }
        case TweenEasing::CubicInOut:
            // At t = 0.25 this gives 4 / 64 = 0.0625; at t = 0.75 the other branch has u = -0.5
            // and gives 0.5 * -0.125 + 1 = 0.9375.
            if (t < 0.5f) return 4 * t * t * t;
            else { float u = 2 * t - 2; return 0.5f * u * u * u + 1; }
        case TweenEasing::SineIn: return 1 - std::cos(t * kPi / 2);
        case TweenEasing::SineOut: return std::sin(t * kPi / 2);
        case TweenEasing::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
    }
    // Reached only by a value that is none of the enumerators, which then eases linearly.
    return t;
}

// Matching is exact and case-sensitive; for an unknown name `out` is left untouched.
bool tweenEasingFromName(const std::string& name, TweenEasing* out) {
    // Built on the first call and shared afterwards. C++ makes this initialization thread-safe,
    // which matters because exports are also parsed on a loading thread.
    static const std::map<std::string, TweenEasing> kNames = {
        {"linear", TweenEasing::Linear},       {"step", TweenEasing::Step},
        {"quadIn", TweenEasing::QuadIn},       {"quadOut", TweenEasing::QuadOut},
        {"quadInOut", TweenEasing::QuadInOut}, {"cubicIn", TweenEasing::CubicIn},
        {"cubicOut", TweenEasing::CubicOut},   {"cubicInOut", TweenEasing::CubicInOut},
        {"sineIn", TweenEasing::SineIn},       {"sineOut", TweenEasing::SineOut},
        {"sineInOut", TweenEasing::SineInOut},
    };
    auto it = kNames.find(name);
    if (it == kNames.end()) return false;
    *out = it->second;
    return true;
}

// The pointer aims into `bones`, so it holds only while that vector is unchanged; null when no
// bone has the name.
const BoneData* ArmatureData::getBone(const std::string& boneName) const {
    for (const BoneData& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

const MovementData* ArmatureData::getMovement(const std::string& movementName) const {
    int i = getMovementIndex(movementName);
    return i < 0 ? nullptr : &movements[size_t(i)];
}

// Returns the first match, which is the only one in parsed data, since parseArmature refuses a
// repeated movement name.
int ArmatureData::getMovementIndex(const std::string& movementName) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return int(i);
    return -1;
}

namespace {

using nlohmann::json;

// Carries a message naming where in the file the problem is.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets the parsers carry on after a check as if the value were valid.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw FormatError(where + ": " + what); }

// Null means the key is absent. A key written with a JSON null still yields a pointer, so the
// getters below reject it as a wrong type instead of using their fallback.
const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

float getFloat(const json& object, const char* key, float fallback, const std::string& where) {
    const json* v = member(object, key);
    if (!v) return fallback;
    if (!v->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    float f = v->get<float>();
    // A number too large for a float, such as 1e39, becomes infinite in the conversion and is
    // caught here.
    if (!std::isfinite(f)) fail(where, std::string("\"") + key + "\" must be finite");
    return f;
}

int getInt(const json& object, const char* key, int fallback, const std::string& where) {
    const json* v = member(object, key);
    if (!v) return fallback;
    // The JSON library stores 3.0 as a floating-point number, so it is refused here; only 3
    // passes.
    if (!v->is_number_integer()) fail(where, std::string("\"") + key + "\" must be an integer");
    return v->get<int>();
}

bool getBool(const json& object, const char* key, bool fallback, const std::string& where) {
    const json* v = member(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
}

std::string getString(const json& object, const char* key, const std::string& fallback, const std::string& where) {
    const json* v = member(object, key);
    if (!v) return fallback;
    if (!v->is_string()) fail(where, std::string("\"") + key + "\" must be a string");
    return v->get<std::string>();
}

// Returns a reference, not a copy: either into `object`, which has to outlive its use, or to the
// static empty list, so callers can loop over a missing key without a special case.
const json& getArray(const json& object, const char* key, const std::string& where) {
    static const json kEmpty = json::array();
    const json* v = member(object, key);
    if (!v) return kEmpty;
    if (!v->is_array()) fail(where, std::string("\"") + key + "\" must be a list");
    return *v;
}

uint8_t getOpacity(const json& object, const std::string& where) {
    int o = getInt(object, "opacity", 255, where);
    // Checked as an int before narrowing, because 256 would wrap to 0 as a uint8_t.
    if (o < 0 || o > 255) fail(where, "\"opacity\" must be 0..255");
    return uint8_t(o);
}

// Keeps the trailing slash so that resolve can simply concatenate: "a/b/c.json" gives "a/b/", and
// a file without a folder gives "", which leaves names as they are.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Names inside an export are relative to its folder; an absolute path stays.
std::string resolve(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return folder + name;
}

// "scale" is the fallback for both axes and a per-axis key overrides it: scale 2 with scaleX 3
// gives 3 and 2. With none of them, both are 1.
void readScale(const json& object, float& sx, float& sy, const std::string& where) {
    float s = getFloat(object, "scale", 1, where);
    sx = getFloat(object, "scaleX", s, where);
    sy = getFloat(object, "scaleY", s, where);
}

DisplayData parseDisplay(const json& j, const std::string& folder, const std::string& where) {
    DisplayData d;
    if (j.is_string()) {
        if (j.get<std::string>() != "none") fail(where, "a display is an object or \"none\"");
        // The empty display still takes a slot in the bone's list, so the indexes of the displays
        // after it don't shift.
        return d;
    }
    if (!j.is_object()) fail(where, "a display is an object or \"none\"");
    std::string image = getString(j, "image", "", where);
    std::string frame = getString(j, "frame", "", where);
    if (!image.empty() && !frame.empty()) fail(where, "a display has either \"image\" or \"frame\"");
    if (!image.empty()) {
        d.kind = DisplayData::Kind::Image;
        d.name = resolve(folder, image);
    } else if (!frame.empty()) {
        d.kind = DisplayData::Kind::SpriteFrame;
        // Not joined with the folder: this is a key in the sprite-frame cache, not a file path.
        d.name = frame;
    } else {
        fail(where, "a display needs \"image\" or \"frame\"");
    }
    // Without an "anchor" the default of the struct, the centre, stays.
    if (const json* a = member(j, "anchor")) {
        if (!a->is_array() || a->size() != 2 || !(*a)[0].is_number() || !(*a)[1].is_number())
            fail(where, "\"anchor\" must be [x, y]");
        d.anchor = Vec2((*a)[0].get<float>(), (*a)[1].get<float>());
    }
    d.offset = Vec2(getFloat(j, "x", 0, where), getFloat(j, "y", 0, where));
    d.rotation = getFloat(j, "rotation", 0, where);
    readScale(j, d.scaleX, d.scaleY, where);
    return d;
}

BoneData parseBone(const json& j, const std::string& folder, const std::string& where) {
    if (!j.is_object()) fail(where, "a bone must be an object");
    BoneData b;
    b.name = getString(j, "name", "", where);
    if (b.name.empty()) fail(where, "a bone needs a \"name\"");
    // From here on errors name the bone, so a bad value can be found among many.
    std::string at = where + " bone '" + b.name + "'";
    b.parent = getString(j, "parent", "", at);
    b.zOrder = getInt(j, "z", 0, at);
    b.x = getFloat(j, "x", 0, at);
    b.y = getFloat(j, "y", 0, at);
    b.rotation = getFloat(j, "rotation", 0, at);
    readScale(j, b.scaleX, b.scaleY, at);
    b.opacity = getOpacity(j, at);
    const json& displays = getArray(j, "displays", at);
    for (const json& d : displays) b.displays.push_back(parseDisplay(d, folder, at));
    // A bone without displays defaults to -1, since 0 would fail the range check below.
    b.displayIndex = getInt(j, "display", b.displays.empty() ? -1 : 0, at);
    // -1 is allowed and shows nothing. The cast to int matters: compared with an unsigned size, -1
    // would turn into a huge number and be rejected.
    if (b.displayIndex < -1 || b.displayIndex >= int(b.displays.size()))
        fail(at, "\"display\" is not one of its displays");
    return b;
}

// The bone is needed only to check the display index; the pose values are stored as read, as
// changes relative to the rest pose.
FrameData parseFrame(const json& j, const BoneData& bone, const std::string& where) {
    if (!j.is_object()) fail(where, "a keyframe must be an object");
    FrameData f;
    // The fallback of -1 lets one check catch both a missing and a negative index.
    f.frameIndex = getInt(j, "frame", -1, where);
    if (f.frameIndex < 0) fail(where, "a keyframe needs a \"frame\" index of 0 or more");
    std::string at = where + " frame " + std::to_string(f.frameIndex);
    f.x = getFloat(j, "x", 0, at);
    f.y = getFloat(j, "y", 0, at);
    f.rotation = getFloat(j, "rotation", 0, at);
    readScale(j, f.scaleX, f.scaleY, at);
    f.opacity = getOpacity(j, at);
    // Presence is recorded apart from the value, because a key with "display": -1 hides the
    // display while a key without the entry leaves it alone.
    if (member(j, "display")) {
        f.hasDisplayIndex = true;
        f.displayIndex = getInt(j, "display", 0, at);
        if (f.displayIndex < -1 || f.displayIndex >= int(bone.displays.size()))
            fail(at, "\"display\" is not one of the bone's displays");
    }
    f.event = getString(j, "event", "", at);
    std::string easing = getString(j, "easing", "linear", at);
    if (!tweenEasingFromName(easing, &f.easing)) fail(at, "unknown easing \"" + easing + "\"");
    return f;
}

// Expects the armature's bones to be filled in already, since each track is looked up there by
// name.
MovementData parseMovement(const json& j, const ArmatureData& armature, const std::string& where) {
    if (!j.is_object()) fail(where, "a movement must be an object");
    MovementData m;
    m.name = getString(j, "name", "", where);
    if (m.name.empty()) fail(where, "a movement needs a \"name\"");
    std::string at = where + " movement '" + m.name + "'";
    m.duration = getInt(j, "duration", 0, at);
    // A missing duration arrives as 0 and fails here too, so it is in effect required.
    if (m.duration < 1) fail(at, "\"duration\" must be at least 1 frame");
    m.fps = getFloat(j, "fps", 60, at);
    if (!(m.fps > 0)) fail(at, "\"fps\" must be above 0");
    m.loop = getBool(j, "loop", false, at);
    m.tweening = getBool(j, "tweening", true, at);
    m.durationTo = getInt(j, "durationTo", 0, at);
    if (m.durationTo < 0) fail(at, "\"durationTo\" must not be negative");
    const json* tracks = member(j, "bones");
    if (tracks && !tracks->is_object()) fail(at, "\"bones\" maps bone names to keyframe lists");
    // A movement without tracks is valid: it keeps its duration and moves no bone.
    if (!tracks) return m;
    // The JSON library keeps object keys sorted, so tracks come out in order of bone name, not in
    // the order of the file.
    for (auto it = tracks->begin(); it != tracks->end(); ++it) {
        const BoneData* bone = armature.getBone(it.key());
        if (!bone) fail(at, "no bone named '" + it.key() + "'");
        std::string trackAt = at + " bone '" + it.key() + "'";
        if (!it->is_array() || it->empty()) fail(trackAt, "needs a list of keyframes");
        MovementBoneData track;
        track.boneName = it.key();
        for (const json& f : *it) track.frames.push_back(parseFrame(f, *bone, trackAt));
        // Keys may be listed in any order in the export. Sorting also puts equal indexes side by
        // side, so comparing neighbours finds repeats: 10, 0, 10 becomes 0, 10, 10 and is refused.
        std::stable_sort(track.frames.begin(), track.frames.end(),
                         [](const FrameData& a, const FrameData& b) { return a.frameIndex < b.frameIndex; });
        for (size_t i = 1; i < track.frames.size(); ++i)
            if (track.frames[i].frameIndex == track.frames[i - 1].frameIndex)
                fail(trackAt, "two keyframes at frame " + std::to_string(track.frames[i].frameIndex));
        // After sorting, the last key has the highest index. With a duration of 30, a key at frame
        // 30 is accepted and one at 31 is not.
        if (track.frames.back().frameIndex > m.duration) fail(trackAt, "a keyframe lies after the movement's end");
        m.bones.push_back(std::move(track));
    }
    return m;
}

// Orders bones parents first and rejects unknown parents and cycles.
void orderBones(std::vector<BoneData>& bones, const std::string& where) {
    std::map<std::string, size_t> byName;
    // Names have to be unique before the passes below, because `placed` tracks bones by name: a
    // repeat would never be placed and would be reported as a cycle.
    for (size_t i = 0; i < bones.size(); ++i)
        if (!byName.emplace(bones[i].name, i).second) fail(where, "two bones named '" + bones[i].name + "'");
    for (const BoneData& b : bones)
        if (!b.parent.empty() && !byName.count(b.parent))
            fail(where, "bone '" + b.name + "' has an unknown parent '" + b.parent + "'");
    std::vector<BoneData> ordered;
    std::set<std::string> placed;
    // Each pass places the bones whose parent is already placed. For C (parent B), B (parent A),
    // A, the first pass places A, the second B, the third C.
    while (ordered.size() < bones.size()) {
        size_t before = ordered.size();
        for (const BoneData& b : bones)
            if (!placed.count(b.name) && (b.parent.empty() || placed.count(b.parent))) {
                ordered.push_back(b);
                placed.insert(b.name);
            }
        // Unknown parents were ruled out above, so a pass that places nothing means the remaining
        // bones wait on each other, or a bone names itself as parent.
        if (ordered.size() == before) fail(where, "the bones' parents form a cycle");
    }
    bones = std::move(ordered);
}

std::shared_ptr<const ArmatureData> parseArmature(const json& j, const std::string& file, const std::string& folder,
                                                  size_t index) {
    // The index identifies the armature until its name is known.
    std::string where = "armature " + std::to_string(index);
    if (!j.is_object()) fail(where, "an armature must be an object");
    auto data = std::make_shared<ArmatureData>();
    data->file = file;
    data->name = getString(j, "name", "", where);
    if (data->name.empty()) fail(where, "an armature needs a \"name\"");
    where = "armature '" + data->name + "'";
    for (const json& b : getArray(j, "bones", where)) data->bones.push_back(parseBone(b, folder, where));
    // Comes before the movements are read, so that the lookups of parseMovement see the final
    // list.
    orderBones(data->bones, where);
    for (const json& m : getArray(j, "movements", where)) {
        MovementData movement = parseMovement(m, *data, where);
        // Tested before the push; afterwards the movement would find itself.
        if (data->getMovement(movement.name)) fail(where, "two movements named '" + movement.name + "'");
        data->movements.push_back(std::move(movement));
    }
    return data;
}

}  // namespace

// `out` is reset first, so nothing of an earlier result survives. Success is all or nothing for
// armatures: if the second of two is bad, the first is dropped as well.
bool parseArmatureExport(const std::string& text, const std::string& file, ArmatureFileData& out, std::string& error) {
    out = ArmatureFileData();
    out.file = file;
    try {
        // Throws a json::exception on malformed text, which the first handler below turns into the
        // error message.
        json root = json::parse(text);
        if (!root.is_object()) fail("file", "the top level must be an object");
        std::string folder = folderOf(file);
        for (const json& sheet : getArray(root, "textures", "file")) {
            if (!sheet.is_string() || sheet.get<std::string>().empty())
                fail("file", "\"textures\" lists sprite-sheet file names");
            out.spriteSheets.push_back(resolve(folder, sheet.get<std::string>()));
        }
        const json& armatures = getArray(root, "armatures", "file");
        // A missing list and an empty one look the same here, and both are errors.
        if (armatures.empty()) fail("file", "no \"armatures\"");
        std::set<std::string> names;
        for (size_t i = 0; i < armatures.size(); ++i) {
            auto data = parseArmature(armatures[i], file, folder, i);
            if (!names.insert(data->name).second) fail("file", "two armatures named '" + data->name + "'");
            out.armatures.push_back(std::move(data));
        }
    } catch (const json::exception& e) {
        error = e.what();
        out.armatures.clear();
        return false;
    } catch (const FormatError& e) {
        // The text already holds the location and the reason, as fail joined them.
        error = e.what();
        out.armatures.clear();
        return false;
    }
    return true;
}

}  // namespace engine
