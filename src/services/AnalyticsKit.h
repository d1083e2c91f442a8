// The game-analytics kit of another firm, as the bridge drives it. A
// platform build installs its kit into StoreData_Android; without one, the
// account is not registered.
#pragma once

#include <string>

class AnalyticsKit {
public:
    // The kit's account types the game uses.
    static constexpr int kAnonymous = 0;

    virtual ~AnalyticsKit() = default;
    // The kit's id of this device ("" when it has none).
    virtual std::string getDeviceId() = 0;
    // Registers the player's account (id, account type, name).
    virtual void registerAccount(const std::string& accountId, int accountType, const std::string& name) = 0;
};
