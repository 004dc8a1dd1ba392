#pragma once
// Hands work from other threads (the ad network's worker) to the main thread, which drains it at the
// start of every frame.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace ls {

class MainThreadQueue {
  public:
    // Any thread.
    void post(std::function<void()> task);
    // Main thread: runs every task posted before the call, in posting order. Tasks that these tasks
    // (or other threads) post meanwhile wait for the next drain, so one drain always ends.
    // Returns how many tasks ran.
    std::size_t drain();
    std::size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace ls
