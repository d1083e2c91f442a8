// The ranking page: the player's own row on top and the friends' list
// under it, with profile pictures in round masks. It asks the platform for
// both rankings once, when made; the answers (EfficiencyDelegate, from the
// host's thread) are copied and shown on the game thread. Pictures come from
// the downloader, keyed by row index ("-1" for the own row), and are cached
// in "download/".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "screens/rank/RankFragment.h"
#include "services/EfficiencyDelegate.h"

class ImageDownloader;
namespace engine {
class ClippingNode;
class Texture2D;
}  // namespace engine

class FragmentRank : public RankFragment, public EfficiencyDelegate, public engine::ui::TableViewDataSource {
public:
    // Cell height of the friends' list.
    static constexpr float kCellHeight = 125.f;
    // Radius of the round profile pictures.
    static constexpr float kPictureRadius = 44.f;
    // The tag of the player's own row.
    static constexpr const char* kSelfTag = "-1";

    static FragmentRank* create(engine::Size size);
    bool init(engine::Size size) override;
    ~FragmentRank() override;

    void queryBack(const std::vector<EfficiencyValue>& values) override;
    void querySelfBack(const EfficiencyValue& value) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::ui::TableView* table) override;

    // Shows the cached picture of `tag` on the own row ("-1") or on `node`.
    void imgCache(const std::string& tag, engine::Node* node);
    // The downloader's callback: the picture of `tag` goes to its row when
    // that row is on screen.
    void imgChanged(const std::string& tag, engine::Texture2D* texture);

    // "%sdownload/%s%s": the ".png" file of the tag when it exists, else ".jpg".
    static std::string picturePath(const std::string& tag);
    // The picture service's address of a user's profile picture; "" without
    // a picture host or user id.
    static std::string profilePictureUrl(const std::string& host, const std::string& userId);

    engine::Node* getSelfRow() const { return selfRow; }
    engine::ui::TableView* getTableView() const { return tableView; }
    ImageDownloader* getDownloader() const { return downloader.get(); }

private:
    // A sprite of the picture inside a round clipping node, both named `tag`.
    engine::ClippingNode* circlePicture(const std::string& tag, engine::Texture2D* texture);
    void placePicture(engine::Node* target, engine::ClippingNode* picture);
    // Puts the default picture back on a reused row.
    void resetPicture(engine::Node* rankNode);
    void requestPicture(const std::string& tag, const std::string& userId);

    std::unique_ptr<ImageDownloader> downloader;
    engine::Node* selfRow = nullptr;
    engine::ui::TableView* tableView = nullptr;
    std::string pictureHost;
    // lets work posted to the game thread notice the page is gone
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
