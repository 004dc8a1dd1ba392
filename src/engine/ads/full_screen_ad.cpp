/*
 * Forwards the ad handle's calls to a shared core and to the network that core points to. The
 * network is picked once, at construction, and later calls use the core's pointer instead of
 * looking up the current one.
 */
#include "engine/ads/full_screen_ad.hpp"

#include <utility>

#include "engine/ads/ad_core.hpp"
#include "engine/ads/ad_network.hpp"

namespace ls::ads {

// core_ is declared before the event references, so it is initialised first and they can bind to
// events inside it.
FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId)
    : core_(std::make_shared<detail::AdCore>(AdNetwork::current(), format, std::move(adUnitId))),
      onAdLoaded(core_->loaded),
      onAdOpening(core_->opening),
      onAdClosed(core_->closed) {}

FullScreenAd::~FullScreenAd() {
    destroy();
}

void FullScreenAd::loadAd(const AdRequest&) {
    if (!core_->destroyed()) core_->network->load(*core_);
}

bool FullScreenAd::isLoaded() const {
    return core_->network->isLoaded(*core_);
}

bool FullScreenAd::show() {
    return !core_->destroyed() && core_->network->show(*core_);
}

void FullScreenAd::destroy() {
    core_->destroy();
}

const std::string& FullScreenAd::adUnitId() const {
    return core_->adUnitId;
}

}  // namespace ls::ads
