#pragma once
// An SDK event: handlers run in registration order, on the ad network's worker thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ls::ads {

template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler handler) {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    AdEvent& operator+=(Handler handler) {
        subscribe(std::move(handler));
        return *this;
    }
    std::size_t handlerCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // For the network: handlers are called from a copy, so a handler may subscribe or destroy its ad.
    std::vector<Handler> snapshot() const {
        std::lock_guard lock(mutex_);
        return handlers_;
    }
    void clear() {
        std::vector<Handler> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(handlers_);
        }
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace ls::ads
