#pragma once
#include <string>
#include <vector>

namespace ls::ads {

// Process-wide request options, handed to MobileAds::setRequestConfiguration before initialising.
struct RequestConfiguration {
    // Devices that must only ever see ads marked as test ads.
    std::vector<std::string> testDeviceIds;
};

}  // namespace ls::ads
