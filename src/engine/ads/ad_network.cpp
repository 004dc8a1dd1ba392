/*
 * Runs ads as timed jobs: a map sorted by due time holds them, and run() turns one job into a
 * state change plus a callback that raises its events. load() queues a Fill, show() queues an Open
 * unless an ad is on screen, and a Close queues the Open of the next waiting ad. State changes
 * happen with mutex_ held, while handlers run after it is released so that they can call back in.
 * A process-wide registry holds the current network and shuts the old one down when it is
 * replaced.
 */
#include "engine/ads/ad_network.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/ads/ad_core.hpp"

namespace ls::ads {
namespace {

// With an empty job map nextDue_ holds infinity, so advanceTo's comparison sends every finite time
// down its early return.
constexpr double kNever = std::numeric_limits<double>::infinity();

// What a fill shows until the game hands over its own cards.
HouseAdCard plainCard() {
    return {"Advertisement", "", {0.10f, 0.10f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}};
}

struct Registry {
    std::mutex mutex;
    std::shared_ptr<AdNetwork> network;
    // Joins the worker before the statics it may touch go away.
    ~Registry() {
        // Explicit, because ad cores hold their own references to the network, so dropping this
        // one may not run its destructor.
        if (network) network->shutdown();
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<AdNetwork> fromSettingsFile() {
    AdSettingsLoad loaded = AdSettings::load();
    return std::make_shared<AdNetwork>(std::move(loaded.settings), std::move(loaded.warnings));
}

// Swaps under the registry lock but shuts down outside it: shutdown joins the worker, and a
// handler there that calls current() would wait for this lock forever.
AdNetwork& install(std::shared_ptr<AdNetwork> network) {
    std::shared_ptr<AdNetwork> old;
    {
        std::lock_guard lock(registry().mutex);
        old = std::exchange(registry().network, network);
    }
    if (old) old->shutdown();
    return *network;
}

}  // namespace

AdNetwork::AdNetwork(AdSettings settings, std::vector<std::string> settingsWarnings)
    : settings_(std::move(settings)),
      settingsWarnings_(std::move(settingsWarnings)),
      inventory_{plainCard()},
      nextDue_(kNever) {}

// The inventory must never be empty, since a Fill takes its index modulo the size. fillCount_ is
// not reset: after 4 fills, a new list of 3 cards starts at index 1.
void AdNetwork::setHouseCards(std::vector<HouseAdCard> cards) {
    std::lock_guard lock(mutex_);
    inventory_ = cards.empty() ? std::vector<HouseAdCard>{plainCard()} : std::move(cards);
}

std::vector<HouseAdCard> AdNetwork::inventory() const {
    std::lock_guard lock(mutex_);
    return inventory_;
}

AdNetwork::~AdNetwork() {
    shutdown();
}

// Creation happens under the registry lock, so two threads asking first get the same network.
std::shared_ptr<AdNetwork> AdNetwork::current() {
    std::lock_guard lock(registry().mutex);
    if (!registry().network) registry().network = fromSettingsFile();
    return registry().network;
}

// The reference outlives the temporary pointer because the registry keeps its own. After a reset()
// it is valid only while something else, such as an ad core, still holds the old network.
AdNetwork& AdNetwork::instance() {
    return *current();
}

AdNetwork& AdNetwork::reset(AdSettings settings, std::vector<std::string> settingsWarnings) {
    return install(std::make_shared<AdNetwork>(std::move(settings), std::move(settingsWarnings)));
}

AdNetwork& AdNetwork::reset() {
    return install(fromSettingsFile());
}

// Searches again from the start for each job, because a handler may have changed the map while the
// lock was released.
void AdNetwork::raiseBatch(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        std::optional<std::function<void()>> raise = takeNextDue();
        if (!raise) return;
        lock.unlock();
        (*raise)();
        // Frees the callback's captures before locking again: they may hold the last reference to
        // an ad, and its cleanup must not run under mutex_.
        raise.reset();
        lock.lock();
    }
}

std::optional<std::function<void()>> AdNetwork::takeNextDue() {
    for (auto it = jobs_.begin(); it != jobs_.end() && it->first.due <= batchNow_; ++it) {
        // Jobs added since the batch began have a seq at or above the limit. With a limit of 5, a
        // handler's new job gets seq 5 and is passed over even if its due time has come.
        if (it->first.seq >= batchSeqLimit_) continue;
        double due = it->first.due;
        Job job = std::move(it->second);
        jobs_.erase(it);
        refreshNextDue();
        std::function<void()> raise = run(job, due);
        // A job that raises nothing still yields a callable, so nullopt alone ends the batch and
        // raiseBatch never calls an empty function, which would throw.
        if (!raise) raise = [] {};
        return raise;
    }
    return std::nullopt;
}

// Called with mutex_ held, so it must not call handlers itself. An empty result means the job was
// stale or had nothing to raise. due is the job's own time, which can be earlier than batchNow_.
std::function<void()> AdNetwork::run(const Job& job, double due) {
    switch (job.kind) {
        case JobKind::Initialize: {
            InitializationStatus status{true, "lanesmash-house",
                                        settings_.fill == AdSettings::Fill::House
                                            ? "local house-ad network"
                                            : "local house-ad network (no fill)"};
            return [callback = job.onInitialized, status] {
                if (callback) callback(status);
            };
        }
        case JobKind::Fill: {
            detail::AdCore& core = *job.core;
            if (core.released || core.loadState != detail::AdCore::LoadState::Loading) return {};
            // An interstitial shown while this one was loading closes the window again: the fill
            // waits for it to open.
            if (core.format == AdFormat::Interstitial && !capAllowsInterstitial(due)) {
                // The state stays Loading, so the moved job still counts. With a fill due at 11,
                // another interstitial shown at 10.5 and an interval of 60, the fill moves to
                // 70.5.
                schedule(interstitialCapOpensAt(), Job{JobKind::Fill, job.core, 0, {}});
                return {};
            }
            core.loadState = detail::AdCore::LoadState::Loaded;
            // Both formats share the counter: with 3 cards, successive fills take cards 0, 1, 2,
            // 0.
            core.card = inventory_[fillCount_++ % inventory_.size()];
            core.fillEpoch = interstitialShows_;
            return [core = job.core] { core->raise(core->loaded); };
        }
        case JobKind::Open: {
            // Cleared before the early return too; left set, it would make scheduleOpen ignore
            // later requests.
            openPending_ = false;
            if (onScreen_ || showQueue_.empty()) return {};
            PendingShow next = std::move(showQueue_.front());
            showQueue_.pop_front();
            // The close and auto-close clocks start in the frame the ad appears, so the player always
            // sees it for the full close_enabled_after.
            double openedAt = batchNow_;
            // Close jobs carry this showId, so one meant for an earlier showing cannot close a
            // later ad.
            onScreen_ = OnScreen{next.core, std::move(next.card), nextShowId_++, openedAt, false};
            if (settings_.autoClose > 0) {
                schedule(openedAt + settings_.autoClose,
                         Job{JobKind::Close, next.core, onScreen_->showId, {}});
            }
            return [core = next.core] { core->raise(core->opening); };
        }
        case JobKind::Close: {
            if (!onScreen_ || onScreen_->showId != job.showId) return {};
            // Keeps the core alive for the callback once the screen slot is emptied.
            std::shared_ptr<detail::AdCore> core = onScreen_->core;
            onScreen_.reset();
            // Erasing is fine here because job was already moved out of the map by takeNextDue.
            std::erase_if(jobs_, [&](const auto& entry) {
                return entry.second.kind == JobKind::Close && entry.second.showId == job.showId;
            });
            refreshNextDue();
            // Already due, but its seq is past the batch limit, so the next ad opens at the
            // following advanceTo.
            if (!showQueue_.empty()) scheduleOpen(due);
            if (core->format == AdFormat::Rewarded) {
                // Every close counts as watched: the player cannot close before close_enabled_after.
                Reward reward{settings_.rewardAmount, settings_.rewardType};
                // The reward comes before the close. If a reward handler destroys the ad, the
                // second raise does nothing.
                return [core, reward] {
                    core->raise(core->earnedReward, reward);
                    core->raise(core->closed);
                };
            }
            return [core] { core->raise(core->closed); };
        }
    }
    return {};
}

// The growing seq keeps keys unique, so emplace never drops a job, and jobs with equal due times
// run in the order they were scheduled.
void AdNetwork::schedule(double due, Job job) {
    jobs_.emplace(JobKey{due, nextSeq_++}, std::move(job));
    refreshNextDue();
}

// Must follow each change to jobs_, since advanceTo reads this value without the lock and would
// otherwise sleep through a due job or take the lock for nothing.
void AdNetwork::refreshNextDue() {
    nextDue_.store(jobs_.empty() ? kNever : jobs_.begin()->first.due, std::memory_order_release);
}

// At most one Open is pending. It carries no core, because it takes whatever heads the queue when
// it runs.
void AdNetwork::scheduleOpen(double due) {
    if (openPending_) return;
    openPending_ = true;
    schedule(due, Job{JobKind::Open, nullptr, 0, {}});
}

bool AdNetwork::capAllowsInterstitial(double time) const {
    return time >= interstitialCapOpensAt();
}

// With a first delay of 30 and an interval of 60, the cap opens at 30 before the first show; after
// a show at 45 it opens at 105.
double AdNetwork::interstitialCapOpensAt() const {
    double opens = settings_.firstInterstitialAfter;
    if (lastInterstitialShownAt_)
        opens = std::max(opens, *lastInterstitialShownAt_ + settings_.interstitialInterval);
    return opens;
}

// If A and B both fill at epoch 0, showing A raises the count to 1 and B stops counting as loaded
// until it is loaded again. Rewarded ads skip this test.
bool AdNetwork::isLoadedLocked(const detail::AdCore& core) const {
    if (core.released || core.loadState != detail::AdCore::LoadState::Loaded) return false;
    // Two interstitials loaded side by side must not be shown back to back.
    return core.format != AdFormat::Interstitial || core.fillEpoch == interstitialShows_;
}

void AdNetwork::load(detail::AdCore& core) {
    std::lock_guard lock(mutex_);
    if (stopping_ || core.released) return;
    // A new request replaces the one in flight and whatever had loaded.
    std::erase_if(jobs_, [&](const auto& entry) {
        return entry.second.kind == JobKind::Fill && entry.second.core.get() == &core;
    });
    refreshNextDue();
    core.loadState = detail::AdCore::LoadState::Idle;

    double time = now();
    const std::string& unit =
        core.format == AdFormat::Interstitial ? settings_.interstitialUnit : settings_.rewardedUnit;
    // Without house fill, or with an unknown unit id, the ad stays Idle and no event is raised.
    if (settings_.fill != AdSettings::Fill::House || core.adUnitId != unit) return;
    // The cap limits how often interstitials show, not loading: a request inside the cap window
    // fills once the window has passed.
    double due = time + settings_.latency;
    // With a latency of 1 and a cap opening at 60, a load at 10 fills at 60 and a load at 80 fills
    // at 81.
    if (core.format == AdFormat::Interstitial) due = std::max(due, interstitialCapOpensAt());
    core.loadState = detail::AdCore::LoadState::Loading;
    schedule(due, Job{JobKind::Fill, core.shared_from_this(), 0, {}});
}

bool AdNetwork::isLoaded(const detail::AdCore& core) const {
    std::lock_guard lock(mutex_);
    return isLoadedLocked(core);
}

bool AdNetwork::show(detail::AdCore& core) {
    std::lock_guard lock(mutex_);
    if (stopping_ || !isLoadedLocked(core)) return false;
    double time = now();
    // A fill is good for one show; the next needs another load().
    core.loadState = detail::AdCore::LoadState::Idle;
    if (core.format == AdFormat::Interstitial) {
        lastInterstitialShownAt_ = time;
        ++interstitialShows_;
    }
    // With another ad on screen this one waits its turn: a loaded ad that show() accepted always
    // opens and closes, so a caller waiting for the close is never left hanging.
    showQueue_.push_back(PendingShow{core.shared_from_this(), core.card});
    if (!onScreen_) scheduleOpen(time);
    return true;
}

void AdNetwork::release(detail::AdCore& core) {
    // Outlives the locked block, so these references are dropped only after mutex_ is released.
    std::vector<std::shared_ptr<detail::AdCore>> dropped;
    {
        std::lock_guard lock(mutex_);
        core.released = true;
        core.loadState = detail::AdCore::LoadState::Idle;
        // Fill and Close jobs carry the core and go. A pending Open stays and does nothing if the
        // queue is then empty.
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->second.core.get() == &core) {
                dropped.push_back(std::move(it->second.core));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = showQueue_.begin(); it != showQueue_.end();) {
            if (it->core.get() == &core) {
                dropped.push_back(std::move(it->core));
                it = showQueue_.erase(it);
            } else {
                ++it;
            }
        }
        // A destroyed ad leaves the screen at once and silently.
        if (onScreen_ && onScreen_->core.get() == &core) {
            dropped.push_back(std::move(onScreen_->core));
            onScreen_.reset();
            if (!showQueue_.empty()) scheduleOpen(now());
        }
        refreshNextDue();
    }
}

std::optional<ShownAd> AdNetwork::showing() const {
    std::lock_guard lock(mutex_);
    if (!onScreen_) return std::nullopt;
    double time = now();
    ShownAd shown;
    shown.showId = onScreen_->showId;
    shown.format = onScreen_->core->format;
    shown.adUnitId = onScreen_->core->adUnitId;
    shown.card = onScreen_->card;
    shown.secondsUntilClosable = std::max(0.0, onScreen_->openedAt + settings_.closeEnabledAfter - time);
    // -1 means the ad does not close by itself, unlike 0, which means its time is up.
    shown.secondsUntilAutoClose =
        settings_.autoClose > 0 ? std::max(0.0, onScreen_->openedAt + settings_.autoClose - time) : -1;
    const auto& devices = requestConfiguration_.testDeviceIds;
    shown.testAd = std::find(devices.begin(), devices.end(), settings_.testDevice) != devices.end();
    return shown;
}

bool AdNetwork::requestClose() {
    std::lock_guard lock(mutex_);
    if (!onScreen_ || onScreen_->closing) return false;
    double time = now();
    if (time < onScreen_->openedAt + settings_.closeEnabledAfter) return false;
    onScreen_->closing = true;
    std::uint64_t showId = onScreen_->showId;
    // The pending auto-close is replaced, so one Close remains for this showing.
    std::erase_if(jobs_, [&](const auto& entry) {
        return entry.second.kind == JobKind::Close && entry.second.showId == showId;
    });
    schedule(time, Job{JobKind::Close, onScreen_->core, showId, {}});
    return true;
}

void AdNetwork::setRequestConfiguration(RequestConfiguration configuration) {
    std::lock_guard lock(mutex_);
    requestConfiguration_ = std::move(configuration);
}

RequestConfiguration AdNetwork::requestConfiguration() const {
    std::lock_guard lock(mutex_);
    return requestConfiguration_;
}

void AdNetwork::initialize(std::function<void(InitializationStatus)> onComplete) {
    std::lock_guard lock(mutex_);
    // After shutdown the callback is dropped without being called.
    if (stopping_) return;
    schedule(now(), Job{JobKind::Initialize, nullptr, 0, std::move(onComplete)});
}

}  // namespace ls::ads
