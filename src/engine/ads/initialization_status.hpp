#pragma once
#include <string>

namespace ls::ads {

// Passed to the MobileAds::initialize completion callback.
struct InitializationStatus {
    bool ready = false;
    // The one adapter of the local network.
    std::string adapterName;
    std::string description;
};

}  // namespace ls::ads
