// The ad network's worker thread: the batches advanceTo hands it, and its end. The web build, which has
// one thread, raises the batches in advanceTo itself (src/web/engine/ad_network_inline.cpp).
#include "engine/ads/ad_network.hpp"

namespace ls::ads {

void AdNetwork::advanceTo(double now) {
    if (now > now_.load(std::memory_order_relaxed)) now_.store(now, std::memory_order_release);
    // The every-frame path: nothing due, no lock, no worker.
    if (now < nextDue_.load(std::memory_order_acquire)) return;

    std::unique_lock lock(mutex_);
    if (stopping_ || std::this_thread::get_id() == workerId_) return;
    doneCv_.wait(lock, [&] { return !batchOpen_; });
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { workerLoop(); });
        workerId_ = worker_.get_id();
    }
    batchNow_ = now_.load(std::memory_order_acquire);
    batchSeqLimit_ = nextSeq_;
    batchOpen_ = true;
    workCv_.notify_all();
    doneCv_.wait(lock, [&] { return !batchOpen_; });
}

void AdNetwork::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workCv_.wait(lock, [&] { return batchOpen_ || stopping_; });
        if (!batchOpen_) return;
        raiseBatch(lock);
        batchOpen_ = false;
        doneCv_.notify_all();
    }
}

void AdNetwork::shutdown() {
    std::map<JobKey, Job> jobs;
    std::deque<PendingShow> queue;
    std::optional<OnScreen> onScreen;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        workCv_.notify_all();
    }
    if (worker_.joinable()) {
        // Only reachable if a handler drops the last reference to the network.
        if (worker_.get_id() == std::this_thread::get_id()) {
            worker_.detach();
        } else {
            worker_.join();
        }
    }
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
        queue.swap(showQueue_);
        onScreen.swap(onScreen_);
        refreshNextDue();
    }
}

bool AdNetwork::workerStarted() const {
    std::lock_guard lock(mutex_);
    return worker_.joinable();
}

}  // namespace ls::ads
