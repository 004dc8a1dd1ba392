#pragma once
#include <string>

namespace ls::ads {

// What a rewarded ad grants when the player has watched it.
struct Reward {
    double amount = 0;
    std::string type;
};

}  // namespace ls::ads
