#pragma once
#include <cstdint>
#include <string>

#include "engine/ads/ad_format.hpp"
#include "engine/ads/house_ad_card.hpp"

namespace ls::ads {

// A snapshot of the ad that is on screen, read by the backend every frame (AdNetwork::showing()).
struct ShownAd {
    std::uint64_t showId = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    HouseAdCard card;
    // Until this reaches 0 AdNetwork::requestClose() is ignored; draw the close button disabled.
    double secondsUntilClosable = 0;
    // Seconds until the ad closes by itself; negative when only the player can close it.
    double secondsUntilAutoClose = -1;
    // The request configuration named the configured test device: label the card "Test Ad".
    bool testAd = false;

    bool closable() const { return secondsUntilClosable <= 0; }
};

}  // namespace ls::ads
