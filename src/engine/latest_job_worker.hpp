#pragma once
// One worker thread that runs the latest of the jobs handed to it: a job handed over while an older one
// still waits replaces it (the older one never runs). Used for writes whose newest content is all that
// matters, so the frame that asks for them never waits for the disk.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ls {

class LatestJobWorker {
  public:
    LatestJobWorker() = default;
    LatestJobWorker(const LatestJobWorker&) = delete;
    LatestJobWorker& operator=(const LatestJobWorker&) = delete;
    // Runs the pending job (if any), then stops the thread.
    ~LatestJobWorker();

    // Any thread; returns at once. The thread starts with the first job.
    void submit(std::function<void()> job);
    // Blocks until no job is waiting or running.
    void wait();

  private:
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> pending_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ls
