/*
 * submit() fills a single slot that loop() empties on its own thread. The worker and wait() sleep
 * on the same condition variable, hence notify_all().
 */
#include "engine/latest_job_worker.hpp"

#include <utility>

namespace ls {

LatestJobWorker::~LatestJobWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void LatestJobWorker::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    changed_.notify_all();
}

void LatestJobWorker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !running_; });
}

void LatestJobWorker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A job handed over before the destructor still runs: the process waits for its writes at exit.
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        auto job = std::exchange(pending_, nullptr);
        running_ = true;
        // Unlocked while the job runs, so submit() can fill the slot meanwhile; running_ keeps
        // wait() blocked although the slot is empty.
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace ls
