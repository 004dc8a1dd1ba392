/*
 * Sets up a core with the interstitial format and passes loading, showing and release on to it or
 * its network.
 */
#include "engine/ads/interstitial_ad.hpp"

#include <utility>

#include "engine/ads/ad_core.hpp"
#include "engine/ads/ad_network.hpp"

namespace ls::ads {

InterstitialAd::InterstitialAd(std::string adUnitId)
    : core_(std::make_shared<detail::AdCore>(AdNetwork::current(), AdFormat::Interstitial,
                                             std::move(adUnitId))),
      onAdLoaded(core_->loaded),
      onAdOpening(core_->opening),
      onAdClosed(core_->closed) {}

InterstitialAd::~InterstitialAd() {
    destroy();
}

// The request's contents are not read; the network is given only the core.
void InterstitialAd::loadAd(const AdRequest&) {
    if (!core_->destroyed()) core_->network->load(*core_);
}

bool InterstitialAd::isLoaded() const {
    return core_->network->isLoaded(*core_);
}

// The destroyed check runs first, so a released ad answers false without reaching the network.
bool InterstitialAd::show() {
    return !core_->destroyed() && core_->network->show(*core_);
}

void InterstitialAd::destroy() {
    core_->destroy();
}

const std::string& InterstitialAd::adUnitId() const {
    return core_->adUnitId;
}

}  // namespace ls::ads
