#pragma once
// A full-screen ad between two moments of play.
#include <string>

#include "engine/ads/full_screen_ad.hpp"

namespace ls::ads {

class InterstitialAd : public FullScreenAd {
  public:
    explicit InterstitialAd(std::string adUnitId)
        : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
};

}  // namespace ls::ads
