#pragma once
// A full-screen ad the player chooses to watch for a reward.
#include <string>

#include "engine/ads/full_screen_ad.hpp"
#include "engine/ads/reward.hpp"

namespace ls::ads {

class RewardedAd : public FullScreenAd {
  public:
    explicit RewardedAd(std::string adUnitId);

    // Raised when the ad closes (the player cannot close it early), just before onAdClosed.
    AdEvent<const Reward&>& onUserEarnedReward;
};

}  // namespace ls::ads
