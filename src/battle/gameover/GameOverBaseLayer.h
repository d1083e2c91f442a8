// The base of the overlays a battle shows when it ends or is paused: it keeps
// the settlement's level (the win layers move it on to the next level) and a
// copy of the level played, wires the buttons, places and pops in the layout,
// and holds what every overlay shares (pool and picture release, the
// efficiency upload, the tutorial restore, the level's task texts, routing).
#pragma once

#include <string>
#include <vector>

#include "app/SceneTag.h"
#include "battle/gameover/TollgateSettlement.h"
#include "engine/scene/Scene.h"

class GamingScene;

class GameOverBaseLayer : public engine::Layer {
public:
    virtual void uiButtonClickListener(engine::Node* sender);
    virtual bool init(const TollgateSettlement& settlement);
    using engine::Layer::init;
    virtual int getTollgateIndex() const { return m_tollgateIndex; }
    virtual void setTollgateIndex(int index) { m_tollgateIndex = index; }
    virtual int getLevelPositionIndex() const { return m_levelPositionIndex; }
    virtual void setLevelPositionIndex(int star) { m_levelPositionIndex = star; }
    virtual TollgateSettlement::SettlementType getOverType() const { return m_overType; }
    virtual void setOverType(TollgateSettlement::SettlementType type) { m_overType = type; }

    void onEnter() override;
    void onExit() override;

    // The level that was played (never changed after init).
    int getPlayedTollgateIndex() const { return m_playedTollgateIndex; }
    int getPlayedStarID() const { return m_playedStarID; }
    const TollgateSettlement& getSettlement() const { return m_settlement; }

    // Empties the bullet, monster and bonus pools.
    void releaseGamePool();
    // Drops the textures and sprite frames nothing uses.
    void releaseImageResources();
    // Tells the platform the player's efficiency unless it knows it already.
    void uploadEfficiency();
    // Leaving a tutorial level half-way (frontier in star 1, levels 1 to 3)
    // sets the tutorial step back to the start of that level's steps.
    void restoreGuide();
    // The loaded level's task texts, in the level's order.
    static std::vector<GameTaskDesc> updateTaskDesc();
    void overlayerUpdate(float dt);

    // Where the buttons send the player: the loading scene from the battle
    // to `next` (with the level position for the level choice and the
    // battle). Null when the loading scene could not be made.
    static engine::Scene* routeFromBattle(SceneTag next, const TollgatePosition& position);

    // The pop-in every overlay runs on its layout: 0.6, then to 1.1 and 1.0.
    static void popIn(engine::Node* node);
    // Scales node to 0 in 0.1 s, then callback; without a node at once.
    static void runCloseAmin(engine::Node* node, const std::function<void()>& callback);
    // A layout file loaded, anchored at its middle at the window's centre and
    // added at z-order 1 under name; null (logged) when it does not load.
    engine::Node* loadLayout(const std::string& file, const std::string& name);
    // The battle layer this overlay sits on, or null.
    GamingScene* battleParent() const;

    // The picture of an item kind.
    static std::string bonusPicture(int item);
    // Localises the picture of a widget from folder (nothing without one).
    static void translatePicture(engine::Node* widget, const std::string& folder, const std::string& file);
    // Sets the caption of a text widget (of any kind) found by name.
    static void setCaption(engine::Node* root, const std::string& name, const std::string& text);
    // Wires the named buttons (found under root) to uiButtonClickListener.
    void wireButtons(engine::Node* root, const std::vector<std::string>& names);

protected:
    // The frontier step of both win layers: with the frontier level won the
    // frontier moves to the next level (the next star's first when the star
    // has no more), stored; for any other level nothing is stored. Either
    // way the layer's level (and star) become the next level's.
    void moveToNextLevel();
    // The captions both win layers show: the level played as the title and
    // in "Text_win_level", the title and the buttons' texts (next, levels,
    // share). Gives the level's text.
    std::string setWinCaptions(engine::Node* layout);
    // The buttons both win layers have: share, back to the level choice,
    // the next level, and the level again; false for any other button.
    bool winButtonClicked(const std::string& name);
    // A caption of the game text table.
    static std::string text(int id);

    TollgateSettlement m_settlement;
    int m_tollgateIndex = 0;
    int m_levelPositionIndex = 0;
    TollgateSettlement::SettlementType m_overType = TollgateSettlement::SettlementNone;
    int m_playedTollgateIndex = 0;
    int m_playedStarID = 0;
};
