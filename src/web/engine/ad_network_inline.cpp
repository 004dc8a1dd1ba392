// The web build's ad network has no worker: a page has one thread, so advanceTo raises the batch's
// events itself, in the same order and in the same frame as the worker would (the native advanceTo
// returns only when its batch is done). Handlers still hand their work to the MainThreadQueue.
#include "engine/ads/ad_network.hpp"

namespace ls::ads {

void AdNetwork::advanceTo(double now) {
    if (now > now_.load(std::memory_order_relaxed)) now_.store(now, std::memory_order_release);
    if (now < nextDue_.load(std::memory_order_acquire)) return;

    std::unique_lock lock(mutex_);
    // A handler that calls back in only moves the clock, as on the worker.
    if (stopping_ || batchOpen_) return;
    workerId_ = std::this_thread::get_id();
    batchNow_ = now_.load(std::memory_order_acquire);
    batchSeqLimit_ = nextSeq_;
    batchOpen_ = true;
    raiseBatch(lock);
    batchOpen_ = false;
}

void AdNetwork::workerLoop() {}

void AdNetwork::shutdown() {
    std::map<JobKey, Job> jobs;
    std::deque<PendingShow> queue;
    std::optional<OnScreen> onScreen;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    jobs.swap(jobs_);
    queue.swap(showQueue_);
    onScreen.swap(onScreen_);
    refreshNextDue();
}

bool AdNetwork::workerStarted() const {
    std::lock_guard lock(mutex_);
    return workerId_ != std::thread::id();
}

}  // namespace ls::ads
