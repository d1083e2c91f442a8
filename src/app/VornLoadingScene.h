// The scene every change between the hub, the level choice and the battle
// passes through. It is told the scene being left and the scene to enter
// (and, for the level choice and the battle, which level). While it shows a
// loading picture, a hopping "Loading..." label, a random hint and one of
// three animated figures, it lists on a background thread the pictures,
// sprite sheets and armatures the next scene needs, loads them through the
// engine's asynchronous loaders (no frame waits on a load), lets go of what
// only the previous scene used, and ends by building the next scene
// (`jumptToNext`).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/SceneTag.h"
#include "data/GameRecords.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Texture2D;
}  // namespace engine
class LoadingTypeNode;

class VornLoadingScene : public engine::Scene {
public:
    static VornLoadingScene* create(SceneTag from, SceneTag next);
    bool init(SceneTag from, SceneTag next);
    using engine::Scene::init;
    ~VornLoadingScene() override;

    void setTollgatePosition(const TollgatePosition& position) { m_tollgatePosition = position; }
    const TollgatePosition& getTollgatePosition() const { return m_tollgatePosition; }
    SceneTag getFromTag() const { return m_fromTag; }
    SceneTag getNextTag() const { return m_nextTag; }

    // Drops pictures nothing uses any more and becomes the running scene.
    void startRun();
    void onEnter() override;
    void onExit() override;
    // Builds the next scene and replaces this one with it; a tag outside the
    // routing table leaves this scene on screen.
    void jumptToNext();

    bool isBusy() const;

    // The armature exports a scene uses (only those that exist), and the
    // folders whose pictures and sprite sheets it needs.
    static std::vector<std::string> armatureFilesFor(SceneTag tag);
    // Every export the scene's list names, before the existence check.
    static std::vector<std::string> armatureNamesFor(SceneTag tag);
    static std::vector<std::string> sheetFoldersFor(SceneTag tag);
    static std::vector<std::string> imageFoldersFor(SceneTag tag);

    // Appends to `out` every entry of `directory` (no descent) found under
    // `searchPath` whose name contains `extension` (or ".webp"), as the
    // asset path directory + "/" + name, once. False (logged "open
    // dir:%s,error!") when the directory is not there.
    static bool listFiles(const std::string& searchPath, const std::string& directory, std::vector<std::string>& out,
                          const std::string& extension);

    // A hint shows only when both its head and its message have text.
    static bool isShownTip(const TipsConfig& tip) { return !tip.head.empty() && !tip.msg.empty(); }

    // Who follows the player into battle: the pet's sid, or a negative
    // number for none. The pet registry installs it; by default no pet.
    static void setFollowingPetLookup(std::function<int()> lookup);

    // For drivers without a person (tests, headless scripts), between two
    // frames: waits until the running loading scene's list thread has
    // handed over its lists and the engine's loaders have decoded what was
    // asked, so the loading takes the same frames on every run. The game
    // itself never calls it: its frames do not wait on loads.
    static void settleBackgroundWork();

    // What the scene is loading (main thread; for tests and the log).
    struct Progress {
        size_t textures = 0, texturesLoaded = 0;
        size_t armatures = 0, armaturesLoaded = 0;
        bool listed = false, texturesDone = false, armaturesDone = false;
    };
    Progress getProgress() const;
    const std::vector<std::string>& getTextureList() const;
    const std::vector<std::string>& getPlistList() const;
    const std::vector<std::string>& getArmatureLoadList() const;
    const std::vector<std::string>& getArmatureReleaseList() const;

    int getLoadingType() const { return m_loadingType; }
    LoadingTypeNode* getLoadingNode() const { return m_loadingNode; }
    engine::Label* getLabel() const { return m_label; }
    engine::Label* getTipHead() const { return m_tipHead; }
    engine::Label* getTipText() const { return m_tipText; }

    // The file lists, and the shared state the loaders' callbacks reach
    // through (they outlive nothing: a scene that is gone is not called).
    struct Lists;

private:
    // The list thread's steps: they touch only the lists (which the thread
    // holds), never the scene, which may be gone before they end.
    static void initTextureFile(Lists& lists, SceneTag tag, bool load);
    static void initPlist(Lists& lists, SceneTag tag, bool load);
    static void initAmatureFile(Lists& lists, SceneTag tag, bool load);
    void initFileOver();
    void clearResources();
    void loadTextureResource();
    void textureCB(engine::Texture2D* texture, const std::string& file);
    void loadAmatureResource();
    void amatureCB(float percent);
    void initLoadingType(int type);
    void runLetterAnim();

    TollgatePosition m_tollgatePosition{0, 0};
    engine::Label* m_label = nullptr;
    engine::Label* m_tipHead = nullptr;
    engine::Label* m_tipText = nullptr;
    SceneTag m_nextTag = SceneTag::Main;
    SceneTag m_fromTag = SceneTag::Login;
    LoadingTypeNode* m_loadingNode = nullptr;
    int m_loadingType = 0;
    std::shared_ptr<Lists> m_lists;
    // walks the packaged folders; joined when the scene goes, so it never
    // outlives the file utilities it reads through
    std::thread m_listThread;
};
