/*
 * Loads what the next scene needs behind a small animation, then replaces itself with that scene.
 * onEnter gathers names and folders on the main thread, and a second thread turns them into lists
 * of existing files. Back on the main thread the stages follow one another: pictures, sprite
 * sheets, armatures, the jump, each begun by the last callback of the one before. The thread and
 * the callbacks share ownership of Lists and test its alive flag before touching the scene, which
 * may be gone by then. onExit drops what the previous scene used and the next does not.
 */
#include "app/VornLoadingScene.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <random>
#include <thread>

#include "app/LoadingTypeNode.h"
#include "battle/GamingScene.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/text/Label.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"
#include "services/GameArmatures.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {
constexpr float kTransitionTime = 0.5f;
const char* const kFrontierAttemptedKey = "po0mvbmqseqwfdsgsatk";
const char* const kBackground = "game/loading/loading_bg.png";
const char* const kLabelFont = "game/loading/loadingfnt.fnt";
const char* const kTipFont = "game/guide/doalogchat.fnt";
constexpr int kLetterActionTag = 0x4c54;  // "LT"

// A static inside the function exists from its first use, whatever the start-up order of other
// files. It is empty until setFollowingPetLookup is called, so users test it before calling.
std::function<int()>& followingPetLookup() {
    static std::function<int()> lookup;
    return lookup;
}

// The mask keeps the hash within a non-negative int; the number serves only to tell threads apart
// in the log.
int threadNumber() { return static_cast<int>(std::hash<std::thread::id>()(std::this_thread::get_id()) & 0x7fffffff); }

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Entering the frontier level marks it attempted; the win layer clears the
// mark when the frontier moves on.
void markFrontierAttempt(const TollgatePosition& position) {
    GameConfig* config = GameConfig::getInstance();
    // Star and level are saved as 100 + 2n, so a saved 106 means 3. Both must match the entered
    // position, or the mark is left as it is.
    const int frontierStar = (config->getSaveMaxStageStar() - 100) / 2;
    const int frontierLevel = (config->getSaveMaxStage() - 100) / 2;
    if (position.starID != frontierStar || position.tollgateIndex != frontierLevel) return;
    config->setSaveMaxStageAtk(102);
    if (GameData* save = GameData::getInstance()) {
        save->setStringForKey(kFrontierAttemptedKey, "102");
        save->flush();
    }
}

// The armature files a scene names, before the existence check (main
// thread: it reads the configuration).
std::vector<std::string> armatureCandidatesFor(SceneTag tag) {
    std::vector<std::string> names;
    // Folder and file share the name: "csm_Animation" becomes
    // "animation/csm_Animation/csm_Animation.ExportJson".
    auto underAnimation = [&](std::initializer_list<const char*> list) {
        for (const char* n : list) names.push_back(std::string("animation/") + n + "/" + n + ".ExportJson");
    };
    GameConfig* config = GameConfig::getInstance();
    switch (tag) {
        case SceneTag::Main:
            // the hub's button decorations, the black hole and the gift bags'
            // effects; the map and cat-home effects are drawn pictures now
            underAnimation({"huizhang_Animation", "lb1_Animation", "lb2_Animation", "lb3_Animation", "mmtb_Animation",
                            "xx_Animation", "yubi_Animation", "lbjm1_Animation", "lbjm2_Animation", "lbjm3_Animation",
                            "heidong_Animation"});
            for (int pet = 0; pet <= 2; ++pet) names.push_back(config->getPetInfo(pet).petfile);
            break;
        case SceneTag::DuplicateChoice:
            underAnimation({"csm_Animation"});  // the portal back to the star before
            break;
        case SceneTag::Gaming: {
            for (const GameArmatures::Named& a : GameArmatures::all()) names.push_back(a.file);
            names.push_back(config->getRoleInfo(config->getCurCatSkinSid()).file);
            // Two ways to have no pet: no lookup was set, or the lookup answers with a negative
            // id.
            if (followingPetLookup()) {
                const int pet = followingPetLookup()();
                if (pet >= 0) names.push_back(config->getPetInfo(pet).petfile);
            }
            for (const std::string& monster : config->getCurrentTollgateMonsterFiles())
                names.push_back("game/monster/" + monster + ".ExportJson");
            break;
        }
        // The title scene names no armatures, so leaving it releases none.
        default:
            break;
    }
    return names;
}

// Keeps the names of files that exist, once each, in order (any thread).
std::vector<std::string> existingOnce(const std::vector<std::string>& names) {
    // Order is kept because the loads are later requested in list order. Names that are empty,
    // repeated or without a file drop out here, so the completion count covers only files that
    // were found.
    std::vector<std::string> existing;
    for (const std::string& n : names)
        if (!n.empty() && FileUtils::getInstance()->isFileExist(n) && !contains(existing, n)) existing.push_back(n);
    return existing;
}
}  // namespace

// Everything a load shares between the scene, the list thread and the callbacks. It is held by
// shared pointer and can outlive the scene, so late callbacks still have an alive flag to read.
// Ownership of the vectors passes from main thread to list thread and back, without a lock; the
// hand-over points are the thread's start and its posted call.
struct VornLoadingScene::Lists {
    // filled on the main thread before the list thread starts
    std::vector<std::string> searchPaths;
    std::vector<std::string> loadCandidates, releaseCandidates;
    std::vector<std::string> imageFolders, sheetFolders, releaseSheetFolders;
    SceneTag from = SceneTag::Login, next = SceneTag::Main;

    // written by the list thread, read on the main thread after it posted
    std::vector<std::string> armaturesToLoad, armaturesToRelease, textures, plists, releasePlists;

    // main thread
    bool listed = false;
    // Sheets already in the frame cache, so that the name match in textureCB and the sweep after
    // the last picture do not add one twice.
    std::vector<std::string> sheetsAdded;

    // the two completion counters and their stage flags
    mutable std::mutex countLock;
    // Callbacks count up, and the done flags make sure each following stage starts once.
    size_t texturesLoaded = 0, armaturesLoaded = 0;
    bool texturesDone = false, armaturesDone = false;

    // false once the scene is gone: nothing calls it any more
    std::mutex aliveLock;
    // Cleared only by the scene's destructor, under aliveLock, so the list thread cannot post to a
    // scene that is being destroyed.
    bool alive = true;
    bool posted = false;  // the list thread has handed over
    std::condition_variable postedSignal;
};

namespace {
// the loading scene that entered last (for settleBackgroundWork)
std::weak_ptr<VornLoadingScene::Lists>& currentLists() {
    // Weak, so remembering the last load does not keep its lists in memory.
    static std::weak_ptr<VornLoadingScene::Lists> lists;
    return lists;
}
}  // namespace

// Blocks until the running load has no work left in the background: first the folder walk, then
// the pictures and armatures in flight. It returns at once when no load has been started or its
// lists are gone.
void VornLoadingScene::settleBackgroundWork() {
    std::shared_ptr<Lists> lists = currentLists().lock();
    if (!lists) return;
    {
        std::unique_lock<std::mutex> lock(lists->aliveLock);
        // The wait ends when the walk has posted, when the scene dies, or after ten seconds, so a
        // walk that never posts cannot hang the caller. The lock is given back before the caches
        // are waited for.
        lists->postedSignal.wait_for(lock, std::chrono::seconds(10), [&] { return lists->posted || !lists->alive; });
        if (!lists->alive) return;
    }
    TextureCache::getInstance()->waitForAsyncLoads();
    ArmatureDataManager::getInstance()->waitForAsyncLoads();
}

void VornLoadingScene::setFollowingPetLookup(std::function<int()> lookup) { followingPetLookup() = std::move(lookup); }

// A new object starts with one reference: autorelease hands it to the pool on success, release
// frees it on failure. The caller must start it with startRun, or retain it, before the pool is
// drained.
VornLoadingScene* VornLoadingScene::create(SceneTag from, SceneTag next) {
    auto* scene = new VornLoadingScene();
    if (scene->init(from, next)) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}

VornLoadingScene::~VornLoadingScene() {
    // The lists are missing when Scene::init failed before they were made.
    if (m_lists) {
        // The lock ends with this block, before the join below. The walk takes the same lock as
        // its last step, so joining while holding it would deadlock.
        std::lock_guard<std::mutex> lock(m_lists->aliveLock);
        m_lists->alive = false;
        m_lists->postedSignal.notify_all();
    }
    // the walk is short; waiting for it keeps a scene left mid-walk (or the
    // game closed during a load) from freeing what the walk still reads
    if (m_listThread.joinable()) m_listThread.join();
}

// Builds only what is seen during the load; the loading itself waits for onEnter. Missing pictures
// or fonts do not fail it, so the load goes on without them. The layers are background 1, figure
// 3, word 4 and tip 5.
bool VornLoadingScene::init(SceneTag from, SceneTag next) {
    if (!Scene::init()) return false;
    m_fromTag = from;
    m_nextTag = next;
    m_lists = std::make_shared<Lists>();
    const Size win = Director::getInstance()->getWinSize();

    if (Sprite* bg = Sprite::create(kBackground)) {
        bg->setPosition(win.width / 2, win.height / 2);
        addChild(bg, 1);
    }
    m_label = Label::createWithBMFont(kLabelFont, "Loading...");
    if (m_label) {
        m_label->setColor(Color3B(215, 246, 239));
        m_label->setPosition(win.width / 2, 2 * win.height / 5);
        addChild(m_label, 4);
    } else {
        log("VornLoadingScene: the font %s is missing", kLabelFont);
    }

    // The range matches the figure types that createOfType knows.
    std::uniform_int_distribution<int> pick(1, 3);
    initLoadingType(pick(Director::getInstance()->getRandomEngine()));

    const TipsConfig tip = GameConfig::getInstance()->getRandomTips();
    if (isShownTip(tip)) {
        m_tipHead = Label::createWithBMFont(kTipFont, tip.head + ":", TextHAlignment::Center, 680);
        m_tipText = Label::createWithBMFont(kTipFont, tip.msg, TextHAlignment::Left, 520);
        if (m_tipHead && m_tipText) {
            m_tipHead->setPosition(win.width / 2, 4 * win.height / 5 + 40);
            addChild(m_tipHead, 5);
            // The tip hangs from four fifths of the height with its heading 40 above. Anchored at
            // its left edge, it is shifted by half its width to centre on x = 360: a block 520
            // wide starts at 360 - 260 = 100.
            const Size size = m_tipText->getContentSize();
            m_tipText->setAnchorPoint(Vec2(0.f, 0.5f));
            m_tipText->setPosition(360.f - size.width / 2, 4 * win.height / 5 - size.height / 2);
            addChild(m_tipText, 5);
        } else {
            // Head and text are shown together or not at all; the pointers must not refer to a
            // label that was never added.
            m_tipHead = m_tipText = nullptr;
        }
    }
    return true;
}

void VornLoadingScene::initLoadingType(int type) {
    m_loadingType = type;
    m_loadingNode = LoadingTypeNode::createOfType(type);
    if (!m_loadingNode) return;
    const Size win = Director::getInstance()->getWinSize();
    m_loadingNode->setPosition(win.width / 2, win.height / 2);
    addChild(m_loadingNode, 3);
}

// Sends a hop through the word, one letter every 0.8 s. For the ten characters of "Loading..." the
// last waits 9 * 0.8 = 7.2 s and hops for 0.82 s, then its callback calls this method again for
// the next round.
void VornLoadingScene::runLetterAnim() {
    if (!m_label) return;
    const size_t letters = m_label->getStringLength();
    for (size_t i = 0; i < letters; ++i) {
        Node* letter = m_label->getLetter(i);
        if (!letter) continue;
        // Each round starts from a clean letter: an action left from an earlier call is stopped by
        // its tag and the scale goes back to 1, so hops do not pile up when the scene is entered
        // again.
        letter->stopActionByTag(kLetterActionTag);
        letter->setScale(1.f);
        // The 30 points up are matched by 30 down and the last step restores scale 1, so a letter
        // ends where it began and rounds can repeat without drift.
        FiniteTimeAction* hop = Sequence::create(
            DelayTime::create(0.8f * static_cast<float>(i)), ScaleTo::create(0.2f, 1.2f, 0.8f),
            Spawn::create(ScaleTo::create(0.2f, 1.02f, 0.98f), MoveBy::create(0.2f, Vec2(0, 30))),
            DelayTime::create(0.07f), EaseSineIn::create(MoveBy::create(0.2f, Vec2(0, -30))),
            ScaleTo::create(0.1f, 1.2f, 0.8f), ScaleTo::create(0.05f, 1.f, 1.f));
        // after the last letter the whole word starts again
        Action* action = i + 1 == letters ? Sequence::create(hop, CallFunc::create([this] { runLetterAnim(); })) : hop;
        // The tag goes on the outermost action, the one that runs on the letter; on the inner hop
        // alone, stopActionByTag would miss the last letter's sequence.
        action->setTag(kLetterActionTag);
        letter->runAction(action);
    }
}

// Frees unused pictures and frames before the swap, to make room for the load. The load starts
// when the director enters this scene.
void VornLoadingScene::startRun() {
    TextureCache::getInstance()->removeUnusedTextures();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    Director::getInstance()->replaceScene(this);
}

void VornLoadingScene::onEnter() {
    log("VornLoadingScene enter thread %d", threadNumber());
    runLetterAnim();
    if (m_loadingNode) m_loadingNode->startAnimation();
    Scene::onEnter();

    // what the lists are made from is read here, on the main thread; the
    // thread only walks the packaged folders
    Lists& lists = *m_lists;
    // All of these must be filled before the thread starts, since it reads them without a lock.
    lists.from = m_fromTag;
    lists.next = m_nextTag;
    lists.searchPaths = FileUtils::getInstance()->getSearchPaths();
    // The scene being left supplies the release side and the next scene the load side; files on
    // both sides are spared in onExit.
    lists.releaseCandidates = armatureCandidatesFor(m_fromTag);
    lists.loadCandidates = armatureCandidatesFor(m_nextTag);
    lists.imageFolders = imageFoldersFor(m_nextTag);
    lists.sheetFolders = sheetFoldersFor(m_nextTag);
    lists.releaseSheetFolders = sheetFoldersFor(m_fromTag);

    // The thread captures this copy instead of reaching through the scene, which keeps the lists
    // valid for the whole walk.
    std::shared_ptr<Lists> shared = m_lists;
    currentLists() = shared;
    VornLoadingScene* self = this;
    // Assigning to a std::thread that is still joinable would end the program.
    if (m_listThread.joinable()) m_listThread.join();  // entered again: the last walk first
    m_listThread = std::thread([shared, self] {
        initAmatureFile(*shared, shared->from, false);
        initAmatureFile(*shared, shared->next, true);
        initTextureFile(*shared, shared->next, true);
        initPlist(*shared, shared->next, true);
        initPlist(*shared, shared->from, false);
        // Held across the check and the posting, so the destructor cannot clear alive in between.
        std::lock_guard<std::mutex> lock(shared->aliveLock);
        // the scene (and with it maybe the director) may be gone: never make
        // a director from this thread
        Director* director = Director::getInstanceIfExists();
        if (!shared->alive || !director) return;
        // Tested again when the call runs, because the scene may be destroyed while it is queued;
        // self is used only after that test.
        director->runOnMainThread([shared, self] {
            if (shared->alive) self->initFileOver();
        });
        // Set once the call is queued, so whoever wakes in settleBackgroundWork knows the
        // hand-over has been made.
        shared->posted = true;
        shared->postedSignal.notify_all();
    });
}

// ---- the list thread --------------------------------------------------------
// These touch only the lists (through the shared pointer the thread holds)
// and the file utilities; the scene is left alone.

void VornLoadingScene::initAmatureFile(Lists& lists, SceneTag tag, bool load) {
    // The result replaces the old list rather than adding to it, so entering the scene again does
    // not double the armatures.
    const std::vector<std::string>& names = tag == lists.next && load ? lists.loadCandidates : lists.releaseCandidates;
    (load ? lists.armaturesToLoad : lists.armaturesToRelease) = existingOnce(names);
}

void VornLoadingScene::initTextureFile(Lists& lists, SceneTag, bool load) {
    // Pictures have no release list: onExit lets the texture cache drop those no longer used.
    if (!load) return;
    {
        std::lock_guard<std::mutex> lock(lists.countLock);
        lists.texturesLoaded = 0;
    }
    // A folder need not exist under every search path; listFiles logs the miss and the walk goes
    // on with the next path.
    for (const std::string& folder : lists.imageFolders)
        for (const std::string& path : lists.searchPaths) listFiles(path, folder, lists.textures, ".png");
    log("textureloading files size:%d", static_cast<int>(lists.textures.size()));
}

void VornLoadingScene::initPlist(Lists& lists, SceneTag, bool load) {
    const std::vector<std::string>& folders = load ? lists.sheetFolders : lists.releaseSheetFolders;
    std::vector<std::string>& out = load ? lists.plists : lists.releasePlists;
    for (const std::string& folder : folders)
        for (const std::string& path : lists.searchPaths) listFiles(path, folder, out, ".plist");
}

bool VornLoadingScene::listFiles(const std::string& searchPath, const std::string& directory,
                                 std::vector<std::string>& out, const std::string& extension) {
    auto* files = FileUtils::getInstance();
    std::vector<std::string> names;
    // Joined without a slash, so each search path must end in its own.
    const std::string base = searchPath + directory;
    if (!files->listDirectory(base, names)) {
        log("open dir:%s,error!", base.c_str());
        return false;
    }
    for (const std::string& name : names) {
        if (name.find(extension) == std::string::npos && name.find(".webp") == std::string::npos) continue;
        // The check uses the full path, while the list gets the path without the search path, the
        // form in which the caches are asked for files.
        if (!files->isFileExist(base + "/" + name)) continue;  // cannot be opened: skipped
        // the asset path: the same picture under two search paths is one
        const std::string asset = directory + "/" + name;
        if (!contains(out, asset)) out.push_back(asset);
    }
    return true;
}

// ---- main thread: the loads -------------------------------------------------

void VornLoadingScene::initFileOver() {
    m_lists->listed = true;
    GameMusicTools::getInstance()->unloadResource();
    clearResources();
}

void VornLoadingScene::clearResources() {
    // a short breath, then the pictures (a frame for the figure to move)
    scheduleOnce([this](float) { scheduleOnce([this](float) { loadTextureResource(); }, 0.2f, "loadTextures"); },
                 0.01f, "clearResources");
}

void VornLoadingScene::loadTextureResource() {
    log("loadTextureResource enter thread %d", threadNumber());
    std::shared_ptr<Lists> shared = m_lists;
    // With no pictures there would be no callback to move on, so one is made by hand: the count
    // becomes 1, which is at least 0, and the next stage starts.
    if (shared->textures.empty()) {
        textureCB(nullptr, "");
        return;
    }
    for (const std::string& file : shared->textures) {
        TextureCache::getInstance()->addImageAsync(file, [shared, this, file](Texture2D* texture) {
            if (shared->alive) textureCB(texture, file);
        });
    }
}

// Runs once per picture, including one that failed to load: a null texture is counted too, so a
// bad file cannot stall the load. A picture with a sheet of the same name registers that sheet
// with the texture just loaded.
void VornLoadingScene::textureCB(Texture2D* texture, const std::string& file) {
    Lists& lists = *m_lists;
    size_t loaded = 0;
    {
        std::lock_guard<std::mutex> lock(lists.countLock);
        loaded = ++lists.texturesLoaded;
    }
    const size_t dot = file.find(".png");
    if (texture && dot != std::string::npos) {
        // Keeps the dot and swaps what follows: "game/pet/a.png" gives "game/pet/a.plist".
        const std::string plist = file.substr(0, dot + 1) + "plist";
        if (contains(lists.plists, plist) && !contains(lists.sheetsAdded, plist)) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
            lists.sheetsAdded.push_back(plist);
        }
    }
    log("textureCB enter thread %d", threadNumber());
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(lists.countLock);
        // With three pictures the third callback gets here with 3 >= 3; the flag keeps a later
        // call from starting the armatures again.
        if (loaded >= lists.textures.size() && !lists.texturesDone) {
            lists.texturesDone = true;
            start = true;
        }
    }
    if (!start) return;
    // a sheet whose picture has another name than the sheet: its picture is
    // in the cache by now, or is read with the sheet
    for (const std::string& plist : lists.plists) {
        if (contains(lists.sheetsAdded, plist)) continue;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        lists.sheetsAdded.push_back(plist);
    }
    // Comes after the sheets, so every listed sheet has been handed to the frame cache before the
    // first armature is requested.
    loadAmatureResource();
}

void VornLoadingScene::loadAmatureResource() {
    log("loadAmatureResource enter thread %d", threadNumber());
    std::shared_ptr<Lists> shared = m_lists;
    // a scene whose armatures are all missing still moves on
    if (shared->armaturesToLoad.empty()) {
        amatureCB(1.f);
        return;
    }
    // Each callback holds the lists through shared and touches the scene only while alive is true.
    for (const std::string& file : shared->armaturesToLoad) {
        ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(file, [shared, this](float percent) {
            if (shared->alive) amatureCB(percent);
        });
    }
}

// The percentage is ignored: calls are counted, and the load is complete when there have been as
// many as files. The direct call for an empty list passes the same test with 1 >= 0.
void VornLoadingScene::amatureCB(float) {
    Lists& lists = *m_lists;
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(lists.countLock);
        ++lists.armaturesLoaded;
        if (lists.armaturesLoaded >= lists.armaturesToLoad.size() && !lists.armaturesDone) {
            lists.armaturesDone = true;
            finished = true;
        }
    }
    if (!finished) return;
    log("load amature complete........");
    std::shared_ptr<Lists> shared = m_lists;
    // The jump is posted instead of made inside the loader's callback, and alive is read again
    // because the scene may be left before the posted call runs.
    Director::getInstance()->runOnMainThread([shared, this] {
        if (!shared->alive) return;
        log("VornLoadingScene: everything is loaded, building scene %d", static_cast<int>(m_nextTag));
        jumptToNext();
    });
}

void VornLoadingScene::onExit() {
    // The figure is removed for good here; the null pointer makes a later onEnter skip its
    // animation.
    if (m_loadingNode) {
        m_loadingNode->stopAnimation();
        m_loadingNode->removeFromParent();
        m_loadingNode = nullptr;
    }
    Scene::onExit();
    const Lists& lists = *m_lists;
    // Left before the hand-over, the lists may still be being written by the thread, so nothing is
    // released from them.
    if (lists.listed) {
        // Files the next scene loaded as well stay: going from one battle to another, the shared
        // armatures are not thrown away just after loading.
        for (const std::string& file : lists.armaturesToRelease)
            if (!contains(lists.armaturesToLoad, file)) ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
        // the previous scene's sheets go; the next scene's stay even while
        // none of their frames is on screen yet (its effects use them later)
        for (const std::string& plist : lists.releasePlists)
            if (!contains(lists.plists, plist)) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    }
    // Last, because dropping armatures and sheets above can leave more pictures unused.
    TextureCache::getInstance()->removeUnusedTextures();
}

// ---- queries ----------------------------------------------------------------

bool VornLoadingScene::isBusy() const {
    // True from the last picture until jumptToNext clears both flags; during the folder walk and
    // the picture loads it is still false.
    std::lock_guard<std::mutex> lock(m_lists->countLock);
    return m_lists->texturesDone || m_lists->armaturesDone;
}

VornLoadingScene::Progress VornLoadingScene::getProgress() const {
    Progress p;
    p.listed = m_lists->listed;
    // Before the hand-over the thread may be filling these vectors, so their sizes are not read.
    // The counters have their own lock and are copied at any time.
    if (p.listed) {
        p.textures = m_lists->textures.size();
        p.armatures = m_lists->armaturesToLoad.size();
    }
    std::lock_guard<std::mutex> lock(m_lists->countLock);
    p.texturesLoaded = m_lists->texturesLoaded;
    p.armaturesLoaded = m_lists->armaturesLoaded;
    p.texturesDone = m_lists->texturesDone;
    p.armaturesDone = m_lists->armaturesDone;
    return p;
}

// These four return references into the lists without a lock: read them once getProgress reports
// listed, and not after the scene is gone.
const std::vector<std::string>& VornLoadingScene::getTextureList() const { return m_lists->textures; }
const std::vector<std::string>& VornLoadingScene::getPlistList() const { return m_lists->plists; }
const std::vector<std::string>& VornLoadingScene::getArmatureLoadList() const { return m_lists->armaturesToLoad; }
const std::vector<std::string>& VornLoadingScene::getArmatureReleaseList() const { return m_lists->armaturesToRelease; }

// Only files that exist, once each; armatureNamesFor gives every name the scene asks for, found or
// not.
std::vector<std::string> VornLoadingScene::armatureFilesFor(SceneTag tag) { return existingOnce(armatureCandidatesFor(tag)); }

std::vector<std::string> VornLoadingScene::armatureNamesFor(SceneTag tag) { return armatureCandidatesFor(tag); }

std::vector<std::string> VornLoadingScene::imageFoldersFor(SceneTag tag) {
    switch (tag) {
        case SceneTag::Main: return {"res/GameMainScene", "res/SignLayer", "res/giftBag"};
        case SceneTag::DuplicateChoice: return {"res/DuplicateChoiceScene"};
        case SceneTag::Gaming: return {"res/GamingLayer", "game/animpacker", "game/bullets", "game/pet"};
        default: return {};
    }
}

std::vector<std::string> VornLoadingScene::sheetFoldersFor(SceneTag tag) {
    // The same folders as the battle's pictures, so a sheet's picture is normally loaded by the
    // time the sheet is added.
    if (tag == SceneTag::Gaming) return {"res/GamingLayer", "game/animpacker", "game/bullets", "game/pet"};
    return {};
}

// ---- the next scene ---------------------------------------------------------

void VornLoadingScene::jumptToNext() {
    // Builds the next scene only now, when its resources are in the caches. The level position
    // must be set by this time for a star's level choice or a battle.
    log("jump to next scene.......next scenetag:%d", static_cast<int>(m_nextTag));
    {
        std::lock_guard<std::mutex> lock(m_lists->countLock);
        m_lists->texturesDone = false;
        m_lists->armaturesDone = false;
    }

    // Stays null when the next scene cannot be built, and then no replacement is made.
    Scene* transition = nullptr;
    switch (m_nextTag) {
        case SceneTag::Main:
            if (Scene* next = GameMainScene::createScene()) transition = TransitionSlideInL::create(kTransitionTime, next);
            break;
        case SceneTag::DuplicateChoice:
            if (Scene* next = DuplicateChoiceScene::createScene(m_tollgatePosition.starID, m_tollgatePosition.tollgateIndex))
                transition = TransitionSlideInB::create(kTransitionTime, next);
            break;
        case SceneTag::Gaming: {
            Scene* next = GamingScene::createScene();
            if (!next) break;
            // A battle layer already in the scene is reused; otherwise one is created and added,
            // so startGame has a layer to run on either way.
            auto* fight = dynamic_cast<GamingScene*>(next->getChildByName("GameFight"));
            if (!fight) {
                fight = GamingScene::create();
                if (!fight) break;
                next->addChild(fight, 1);
            }
            // Marked only once the battle layer is there, so a battle that could not be built does
            // not count as an attempt.
            markFrontierAttempt(m_tollgatePosition);
            fight->startGame(m_tollgatePosition.starID, m_tollgatePosition.tollgateIndex);
            transition = TransitionProgressVertical::create(kTransitionTime, next);
            break;
        }
        default:
            // The title scene is no destination of a load.
            return;
    }
    if (transition) Director::getInstance()->replaceScene(transition);
}
