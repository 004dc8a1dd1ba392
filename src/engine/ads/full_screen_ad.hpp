#pragma once
// What interstitial and rewarded ads share. Owned by the game (by value, unique_ptr or shared_ptr
// alike): the network keeps only the state behind it, so destroying or freeing the object is safe
// at any time, also while a fill is in flight.
#include <memory>
#include <string>

#include "engine/ads/ad_event.hpp"
#include "engine/ads/ad_format.hpp"
#include "engine/ads/ad_request.hpp"

namespace ls::ads {

namespace detail {
class AdCore;
}

class FullScreenAd {
  protected:
    std::shared_ptr<detail::AdCore> core_;
    // On the process-wide network (AdNetwork::instance()).
    FullScreenAd(AdFormat format, std::string adUnitId);

  public:
    // Destroys the ad.
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Loaded arrives after the network's latency (for an interstitial, not before the frequency cap
    // has passed), or never (no fill, wrong unit).
    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    // Opens at the next AdNetwork::advanceTo; false (and nothing happens) when not loaded.
    bool show();
    // Releases the ad: no event of it fires after this returns, and if it is on screen it leaves the
    // screen without a reward or closed event.
    void destroy();
    const std::string& adUnitId() const;

    // Raised on the network's worker thread; hand the work to the main thread (docs/ads.md).
    AdEvent<>& onAdLoaded;
    AdEvent<>& onAdOpening;
    AdEvent<>& onAdClosed;
};

}  // namespace ls::ads
