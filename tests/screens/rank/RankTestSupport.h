// The rankings panel's fixture: the hub with a platform that records what
// the panel asks for and answers only when the test says so.
#pragma once

#include <string>
#include <vector>

#include "screens/ScreensTestSupport.h"
#include "app/GameGlobal.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/rank/FragmentInvite.h"
#include "screens/rank/FragmentRank.h"
#include "screens/rank/GameRankLayer.h"
#include "screens/rank/MyTableViewCell.h"
#include "services/NativeInvoke.h"
#include "services/StoreData_Desktop.h"

namespace screenstest {

class RankStore : public StoreData_Desktop {
public:
    void login(const char* name) override { calls.push_back(std::string("login ") + name); }
    void appInvite() override { calls.push_back("appInvite"); }
    void querySelfEfficiency() override { calls.push_back("querySelfEfficiency"); }
    void queryGlobalEfficiency() override { calls.push_back("queryGlobalEfficiency"); }
    std::vector<std::string> calls;
};

class RankTest : public ScreensTest {
protected:
    using Value = EfficiencyDelegate::EfficiencyValue;

    void SetUp() override {
        ScreensTest::SetUp();
        rankStore = new RankStore();
        StoreData::setInstance(rankStore);
        GameGlobal::getInstance()->setSelfId("");
        GameGlobal::getInstance()->setGlobalEfficiencies({});
    }
    void TearDown() override {
        GameGlobal::getInstance()->setSelfId("");
        GameGlobal::getInstance()->setGlobalEfficiencies({});
        ScreensTest::TearDown();
    }

    // The hub's ranking button; the panel it opened.
    GameRankLayer* openPanel() {
        tapNamed("btn_phb");
        frames(1);
        return find<GameRankLayer>("GameRankLayer");
    }
    FragmentRank* rankPage() const {
        auto* layer = find<GameRankLayer>("GameRankLayer");
        return layer ? dynamic_cast<FragmentRank*>(layer->getFragmentById(RankFragment::Rank)) : nullptr;
    }
    FragmentInvite* invitePage() const {
        auto* layer = find<GameRankLayer>("GameRankLayer");
        return layer ? dynamic_cast<FragmentInvite*>(layer->getFragmentById(RankFragment::Invite)) : nullptr;
    }

    // n friends as the host names them: "friend<i>", id "id<i>", falling scores.
    static std::vector<Value> friends(int n) {
        std::vector<Value> list;
        for (int i = 0; i < n; ++i) {
            Value v;
            v.name = "friend" + std::to_string(i + 1);
            v.userId = "id" + std::to_string(i + 1);
            v.efficiency = 10000 - i * 100;
            list.push_back(v);
        }
        return list;
    }
    // The host's answer arrives on its own thread; the page shows it after
    // the posts to the game thread ran.
    void answer(bool self, const std::vector<Value>& values) {
        NativeInvoke::efficiencyCB(self, values);
        frames(3);
    }

    static std::string textOf(engine::Node* root, const std::string& name) {
        auto* t = root ? engine::ui::LayoutLoader::seekNodeByName<engine::ui::TextWidgetBase>(root, name) : nullptr;
        return t ? t->getString() : "<missing " + name + ">";
    }
    static std::string pictureOf(engine::Node* node) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
            return sprite->getTexture() ? sprite->getTexture()->getPath() : "<no texture>";
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
            engine::Sprite* r = image->getVirtualRenderer();
            return r && r->getTexture() ? r->getTexture()->getPath() : "<no texture>";
        }
        return "<not a picture>";
    }
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    // The round picture a row shows for `tag`, or null (the default picture).
    static engine::ClippingNode* roundPicture(engine::Node* row, const std::string& tag) {
        return row ? dynamic_cast<engine::ClippingNode*>(row->getChildByName(tag)) : nullptr;
    }
    static engine::Node* rowOf(FragmentRank* page, int i) {
        auto* cell = page && page->getTableView()
                         ? dynamic_cast<MyTableViewCell*>(page->getTableView()->cellAtIndex(i))
                         : nullptr;
        return cell ? cell->getRankNode() : nullptr;
    }

    RankStore* rankStore = nullptr;  // owned by StoreData
};

}  // namespace screenstest
