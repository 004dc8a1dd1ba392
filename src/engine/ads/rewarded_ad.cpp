/*
 * Adds the reward event to the shared full-screen ad, binding it to the core the base constructor
 * has just made.
 */
#include "engine/ads/rewarded_ad.hpp"

#include "engine/ads/ad_core.hpp"

namespace ls::ads {

RewardedAd::RewardedAd(std::string adUnitId)
    : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)), onUserEarnedReward(core_->earnedReward) {}

}  // namespace ls::ads
