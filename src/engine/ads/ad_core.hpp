#pragma once
// The state behind one InterstitialAd or RewardedAd. The handle the game owns only points at it, so
// the network's worker can finish with a core whatever happens to the handle.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/ads/ad_event.hpp"
#include "engine/ads/ad_format.hpp"
#include "engine/ads/house_ad_card.hpp"
#include "engine/ads/reward.hpp"

namespace ls::ads {

class AdNetwork;

namespace detail {

class AdCore : public std::enable_shared_from_this<AdCore> {
  public:
    AdCore(std::shared_ptr<AdNetwork> network, AdFormat format, std::string adUnitId);
    AdCore(const AdCore&) = delete;
    AdCore& operator=(const AdCore&) = delete;

    const std::shared_ptr<AdNetwork> network;
    const AdFormat format;
    const std::string adUnitId;

    AdEvent<> loaded;
    AdEvent<> opening;
    AdEvent<> closed;
    AdEvent<const Reward&> earnedReward;

    // Worker thread. Calls the handlers in order and stops as soon as the ad is destroyed.
    template <class... Args, class... Values>
    void raise(const AdEvent<Args...>& event, const Values&... values) {
        if (!beginRaise()) return;
        RaiseScope scope{*this};
        for (const auto& handler : event.snapshot()) {
            if (destroyed()) break;
            handler(values...);
        }
    }

    // When it returns, no handler of this ad runs or will run (called from inside one of its own
    // handlers, the handlers after it are skipped). Safe to call twice.
    void destroy();
    bool destroyed() const;

    // Load state, guarded by the network's mutex.
    enum class LoadState { Idle, Loading, Loaded };
    LoadState loadState = LoadState::Idle;
    bool released = false;
    HouseAdCard card;
    // Interstitials shown on the network when this one filled; a later show expires it.
    std::uint64_t fillEpoch = 0;

  private:
    struct RaiseScope {
        AdCore& core;
        ~RaiseScope() { core.endRaise(); }
    };
    bool beginRaise();
    void endRaise();

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    bool destroyed_ = false;
    bool raising_ = false;
    std::thread::id raisingThread_;
};

}  // namespace detail
}  // namespace ls::ads
