#pragma once
// A full-screen ad the player chooses to watch for a reward. Ownership and threads as InterstitialAd.
#include <memory>
#include <string>

#include "engine/ads/ad_event.hpp"
#include "engine/ads/ad_request.hpp"
#include "engine/ads/reward.hpp"

namespace ls::ads {

namespace detail {
class AdCore;
}

class RewardedAd {
    std::shared_ptr<detail::AdCore> core_;

  public:
    // On the process-wide network (AdNetwork::instance()).
    explicit RewardedAd(std::string adUnitId);
    // Destroys the ad.
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // Loaded arrives after the network's latency, or never (no fill, wrong unit).
    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    // Opens at the next AdNetwork::advanceTo; false (and nothing happens) when not loaded.
    bool show();
    // Releases the ad: no event of it fires after this returns, and if it is on screen it leaves the
    // screen with neither reward nor closed event.
    void destroy();
    const std::string& adUnitId() const;

    // Raised on the network's worker thread; hand the work to the main thread (docs/ads.md).
    AdEvent<>& onAdLoaded;
    AdEvent<>& onAdOpening;
    // Raised when the ad closes (the player cannot close it early), just before onAdClosed.
    AdEvent<const Reward&>& onUserEarnedReward;
    AdEvent<>& onAdClosed;
};

}  // namespace ls::ads
