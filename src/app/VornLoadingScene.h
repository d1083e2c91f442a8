// The scene every change between the hub, the level choice and the battle
// passes through. It is told the scene being left and the scene to enter
// (and, for the level choice and the battle, which level) and ends by
// building the next scene (`jumptToNext`).
//
// This build loads the next scene's sprite sheets and armatures at once when
// it starts running, releases the armatures only the previous scene used
// when it goes, and builds the next scene on the following frame; the
// background loading with its animated figure sits in front of that step.
#pragma once

#include "app/SceneTag.h"
#include "data/GameRecords.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

class VornLoadingScene : public engine::Scene {
public:
    static VornLoadingScene* create(SceneTag from, SceneTag next);
    bool init(SceneTag from, SceneTag next);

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

    bool isBusy() const { return m_texturesDone || m_armaturesDone; }

    // The armature exports a scene uses (only those that exist), and the
    // folders whose sprite sheets it needs.
    static std::vector<std::string> armatureFilesFor(SceneTag tag);
    static std::vector<std::string> sheetFoldersFor(SceneTag tag);

private:
    void loadNextSceneResources();
    void releasePreviousSceneResources();

    TollgatePosition m_tollgatePosition{0, 0};
    SceneTag m_fromTag = SceneTag::Login;
    SceneTag m_nextTag = SceneTag::Main;
    bool m_texturesDone = false;
    bool m_armaturesDone = false;
};
