// Listener for the friends' ranking ("efficiency") answers of the platform.
#pragma once

#include <string>
#include <vector>

class EfficiencyDelegate {
public:
    // One ranking entry.
    struct EfficiencyValue {
        int rank = 0;
        int efficiency = 0;
        std::string name;    // display name
        std::string userId;  // id at the social service
    };

    virtual ~EfficiencyDelegate() = default;
    // The friends' ranking list.
    virtual void queryBack(const std::vector<EfficiencyValue>& values) = 0;
    // The player's own entry.
    virtual void querySelfBack(const EfficiencyValue& value) = 0;
};
