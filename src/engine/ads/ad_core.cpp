#include "engine/ads/ad_core.hpp"

#include <utility>

#include "engine/ads/ad_network.hpp"

namespace ls::ads::detail {

AdCore::AdCore(std::shared_ptr<AdNetwork> network, AdFormat format, std::string adUnitId)
    : network(std::move(network)), format(format), adUnitId(std::move(adUnitId)) {}

bool AdCore::beginRaise() {
    std::lock_guard lock(mutex_);
    if (destroyed_) return false;
    raising_ = true;
    raisingThread_ = std::this_thread::get_id();
    return true;
}

void AdCore::endRaise() {
    {
        std::lock_guard lock(mutex_);
        raising_ = false;
    }
    idle_.notify_all();
}

bool AdCore::destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

void AdCore::destroy() {
    {
        std::lock_guard lock(mutex_);
        destroyed_ = true;
    }
    network->release(*this);
    {
        // The worker may be inside one of our handlers right now; the caller may free what the
        // handlers capture as soon as we return.
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !raising_ || raisingThread_ == std::this_thread::get_id(); });
    }
    loaded.clear();
    opening.clear();
    closed.clear();
    earnedReward.clear();
}

}  // namespace ls::ads::detail
