#pragma once
// A scripted ad session for tests: a fixed frame step, the network advanced and the main-thread
// queue drained every frame the way the engine does, and handlers that log (frame, event) on the
// main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ads/ad_network.hpp"
#include "engine/ads/ad_settings.hpp"
#include "engine/main_thread_queue.hpp"

namespace ls::ads::testing {

// No frequency cap and short timings unless a test asks for more.
inline AdSettings quickSettings() {
    AdSettings settings;
    settings.firstInterstitialAfter = 0;
    settings.interstitialInterval = 0;
    return settings;
}

class AdSession {
  public:
    // A quarter second is exact in binary, so times like 1.5 are hit exactly.
    explicit AdSession(AdSettings settings, double frameTime = 0.25)
        : network(AdNetwork::reset(std::move(settings))), frameTime_(frameTime) {}
    ~AdSession() { AdNetwork::reset(AdSettings{}); }

    void frame() {
        ++frameNumber;
        now = frameNumber * frameTime_;
        network.advanceTo(now);
        queue.drain();
    }
    void runUntil(double time) {
        while (now + frameTime_ / 2 < time) frame();
    }
    void runFor(double seconds) { runUntil(now + seconds); }

    // The handler the game would register: it notes the worker's thread, then posts the real work.
    std::function<void()> record(std::string name) {
        return [this, name] {
            workerThreads.push_back(std::this_thread::get_id());
            queue.post([this, name] { log.emplace_back(frameNumber, name); });
        };
    }
    bool logged(const std::string& name) const {
        for (const auto& entry : log) {
            if (entry.second == name) return true;
        }
        return false;
    }
    int frameOf(const std::string& name) const {
        for (const auto& entry : log) {
            if (entry.second == name) return static_cast<int>(entry.first);
        }
        return -1;
    }

    AdNetwork& network;
    MainThreadQueue queue;
    std::int64_t frameNumber = 0;
    double now = 0;
    std::vector<std::pair<std::int64_t, std::string>> log;
    // Written only by handlers on the worker, read by the test after advanceTo returned.
    std::vector<std::thread::id> workerThreads;

  private:
    double frameTime_;
};

}  // namespace ls::ads::testing
