#pragma once
// The local ad network behind the SDK: house-ad inventory, fills, frequency cap (an interstitial
// request inside the cap fills when the cap has passed), the full-screen ad on display, and the
// worker thread that raises every SDK event.
//
// Time: the network never reads the wall clock. The main thread hands it the engine's unscaled time
// every frame with advanceTo(now); every event due at or before `now` is raised on the worker during
// that call, and advanceTo returns only when they all have been. So the frame an event belongs to
// never depends on thread timing. Work scheduled while a batch runs (a handler that loads again, the
// next queued ad after a close) waits for the next advanceTo, even when already due.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_settings.hpp"
#include "engine/ads/house_ad_card.hpp"
#include "engine/ads/initialization_status.hpp"
#include "engine/ads/request_configuration.hpp"
#include "engine/ads/shown_ad.hpp"

namespace ls::ads {

namespace detail {
class AdCore;
}

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
  public:
    explicit AdNetwork(AdSettings settings, std::vector<std::string> settingsWarnings = {});
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The process-wide network, created on first use from the settings file and the environment.
    static AdNetwork& instance();
    static std::shared_ptr<AdNetwork> current();
    // Replaces the process-wide network (tests, a settings reload): the old one shuts down, its ads
    // stay safe to use and destroy but never load or raise events again. Its clock starts at 0.
    static AdNetwork& reset(AdSettings settings, std::vector<std::string> settingsWarnings = {});
    static AdNetwork& reset();

    const AdSettings& settings() const { return settings_; }
    // Problems found in the settings file and environment, for the engine to log.
    const std::vector<std::string>& settingsWarnings() const { return settingsWarnings_; }
    // The creatives fills take in turn: the game's own cards (an empty list keeps a plain card).
    void setHouseCards(std::vector<HouseAdCard> cards);
    std::vector<HouseAdCard> inventory() const;

    // Main thread, every frame, with the engine's unscaled time. Nearly free when nothing is due.
    // Calls from inside an event handler (on the worker) only move the clock.
    void advanceTo(double now);
    double now() const { return now_.load(std::memory_order_acquire); }

    // The full-screen ad on display, if any (from its opening event to its closed event).
    std::optional<ShownAd> showing() const;
    // The player pressed the close button. Ignored (false) before the ad is closable; otherwise the
    // ad closes at the next advanceTo.
    bool requestClose();

    // Joins the worker; later calls do nothing. Not from inside an event handler.
    void shutdown();
    bool workerStarted() const;

    // What MobileAds forwards to.
    void setRequestConfiguration(RequestConfiguration configuration);
    RequestConfiguration requestConfiguration() const;
    // The callback runs on the worker at the next advanceTo.
    void initialize(std::function<void(InitializationStatus)> onComplete);

  private:
    friend class FullScreenAd;
    friend class detail::AdCore;

    struct JobKey {
        double due;
        std::uint64_t seq;
        bool operator<(const JobKey& other) const {
            return due < other.due || (due == other.due && seq < other.seq);
        }
    };
    enum class JobKind { Initialize, Fill, Open, Close };
    struct Job {
        JobKind kind;
        std::shared_ptr<detail::AdCore> core;
        std::uint64_t showId = 0;
        std::function<void(InitializationStatus)> onInitialized;
    };
    struct PendingShow {
        std::shared_ptr<detail::AdCore> core;
        HouseAdCard card;
    };
    struct OnScreen {
        std::shared_ptr<detail::AdCore> core;
        HouseAdCard card;
        std::uint64_t showId = 0;
        double openedAt = 0;
        bool closing = false;
    };

    // The ad handles.
    void load(detail::AdCore& core);
    bool isLoaded(const detail::AdCore& core) const;
    bool show(detail::AdCore& core);
    void release(detail::AdCore& core);

    // All below with mutex_ held.
    void schedule(double due, Job job);
    void refreshNextDue();
    void scheduleOpen(double due);
    bool capAllowsInterstitial(double time) const;
    // The first moment the frequency cap lets an interstitial fill.
    double interstitialCapOpensAt() const;
    bool isLoadedLocked(const detail::AdCore& core) const;
    // Takes the next job of the running batch, applies its state change and returns what to raise
    // outside the lock; empty when the batch is done.
    std::optional<std::function<void()>> takeNextDue();
    // Raises the running batch's jobs in order, each handler with the lock released (a handler may call
    // back into the SDK); `lock` holds mutex_ before and after.
    void raiseBatch(std::unique_lock<std::mutex>& lock);
    std::function<void()> run(const Job& job, double due);

    void workerLoop();

    const AdSettings settings_;
    const std::vector<std::string> settingsWarnings_;
    std::vector<HouseAdCard> inventory_;

    std::atomic<double> now_{0};
    // Due time of the earliest job; lets advanceTo skip the lock and the worker.
    std::atomic<double> nextDue_;

    mutable std::mutex mutex_;
    std::map<JobKey, Job> jobs_;
    std::uint64_t nextSeq_ = 0;
    RequestConfiguration requestConfiguration_;
    std::uint64_t fillCount_ = 0;
    std::optional<double> lastInterstitialShownAt_;
    std::uint64_t interstitialShows_ = 0;
    std::deque<PendingShow> showQueue_;
    std::optional<OnScreen> onScreen_;
    bool openPending_ = false;
    std::uint64_t nextShowId_ = 1;

    std::thread worker_;
    std::thread::id workerId_;
    std::condition_variable workCv_;
    std::condition_variable doneCv_;
    bool batchOpen_ = false;
    double batchNow_ = 0;
    std::uint64_t batchSeqLimit_ = 0;
    bool stopping_ = false;
};

}  // namespace ls::ads
