// The web build's LatestJobWorker: a page has one thread, so a job runs as it is handed over, on the
// caller's thread, between two frames' worth of work. The newest content is still all that is
// written; nothing ever waits. (The threaded variant is src/engine/latest_job_worker.cpp.)
#include "engine/latest_job_worker.hpp"

#include <utility>

namespace ls {

LatestJobWorker::~LatestJobWorker() = default;

void LatestJobWorker::submit(std::function<void()> job) {
    // A job that hands over another while it runs (none does today) gets it run after itself.
    if (running_) {
        pending_ = std::move(job);
        return;
    }
    running_ = true;
    job();
    while (pending_) std::exchange(pending_, nullptr)();
    running_ = false;
}

void LatestJobWorker::wait() {}

}  // namespace ls
