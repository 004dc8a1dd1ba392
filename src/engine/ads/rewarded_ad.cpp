#include "engine/ads/rewarded_ad.hpp"

#include <utility>

#include "engine/ads/ad_core.hpp"
#include "engine/ads/ad_network.hpp"

namespace ls::ads {

RewardedAd::RewardedAd(std::string adUnitId)
    : core_(std::make_shared<detail::AdCore>(AdNetwork::current(), AdFormat::Rewarded, std::move(adUnitId))),
      onAdLoaded(core_->loaded),
      onAdOpening(core_->opening),
      onUserEarnedReward(core_->earnedReward),
      onAdClosed(core_->closed) {}

RewardedAd::~RewardedAd() {
    destroy();
}

void RewardedAd::loadAd(const AdRequest&) {
    if (!core_->destroyed()) core_->network->load(*core_);
}

bool RewardedAd::isLoaded() const {
    return core_->network->isLoaded(*core_);
}

bool RewardedAd::show() {
    return !core_->destroyed() && core_->network->show(*core_);
}

void RewardedAd::destroy() {
    core_->destroy();
}

const std::string& RewardedAd::adUnitId() const {
    return core_->adUnitId;
}

}  // namespace ls::ads
