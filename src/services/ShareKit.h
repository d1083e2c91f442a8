// The social-share kit of another firm, as the bridge drives it. A platform
// build installs its kit into StoreData_Android; without one, sharing
// through the kit is logged and skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ShareKit {
public:
    // (platform, result code, message) when a share ends.
    using Completion = std::function<void(int platform, int code, const std::string& message)>;

    virtual ~ShareKit() = default;
    // Starts the kit with the application key and switches its log on or off.
    virtual void start(const std::string& appKey, bool log) = 0;
    // The credentials of one platform (an id and, for some, a secret).
    virtual void setPlatformConfig(int platform, const std::string& appId, const std::string& appSecret) = 0;
    // The platforms the kit offers.
    virtual void setPlatforms(const std::vector<int>& platforms) = 0;
    // Shares without asking the player to pick a platform.
    virtual void shareDirectly(int platform, const std::string& text, const std::string& image,
                               Completion done) = 0;
};
