#pragma once
// The SDK's entry point, on the process-wide AdNetwork.
#include <functional>

#include "engine/ads/initialization_status.hpp"
#include "engine/ads/request_configuration.hpp"

namespace ls::ads {

class MobileAds {
  public:
    static void setRequestConfiguration(RequestConfiguration configuration);
    static RequestConfiguration requestConfiguration();
    // The callback runs on the network's worker thread, at the next AdNetwork::advanceTo.
    static void initialize(std::function<void(InitializationStatus)> onComplete);
};

}  // namespace ls::ads
