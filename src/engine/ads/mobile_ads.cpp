/*
 * Passes SDK calls to the process-wide network, looked up anew on each call, so calls made after
 * AdNetwork::reset reach the replacement.
 */
#include "engine/ads/mobile_ads.hpp"

#include <utility>

#include "engine/ads/ad_network.hpp"

namespace ls::ads {

void MobileAds::setRequestConfiguration(RequestConfiguration configuration) {
    AdNetwork::instance().setRequestConfiguration(std::move(configuration));
}

RequestConfiguration MobileAds::requestConfiguration() {
    return AdNetwork::instance().requestConfiguration();
}

void MobileAds::initialize(std::function<void(InitializationStatus)> onComplete) {
    AdNetwork::instance().initialize(std::move(onComplete));
}

}  // namespace ls::ads
