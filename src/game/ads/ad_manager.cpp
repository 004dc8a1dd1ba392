#include "game/ads/ad_manager.hpp"

#include <charconv>
#include <memory>

#include "engine/ads/ad_network.hpp"
#include "engine/ads/ad_request.hpp"
#include "engine/ads/interstitial_ad.hpp"
#include "engine/ads/mobile_ads.hpp"
#include "engine/ads/request_configuration.hpp"
#include "engine/ads/reward.hpp"
#include "engine/ads/rewarded_ad.hpp"
#include "engine/audio_listener.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/house_ad_cards.hpp"
#include "game/context/run_context.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

namespace {

// A double in its shortest round-trip form: 10 -> "10", 2.5 -> "2.5".
std::string plainNumber(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void setListener(const RunContext* context, bool on) {
    InGameManager* m = context ? context->run : nullptr;
    if (!m || !m->camera) return;
    if (auto* listener = m->camera->getComponent<ls::AudioListener>()) listener->setEnabled(on);
}

}  // namespace

// The SDK raises every event on its worker thread; the handler only queues the real work for the
// main thread, where it runs at the start of a frame. The task is dropped when the ad it came from
// has been replaced meanwhile, or the service is gone.
template <class Ad, class Work>
std::function<void()> AdManager::onMainThread(const std::shared_ptr<Ad>& ad, Work work) {
    ls::MainThreadQueue& queue = engine().mainThread();  // looked up here, on the main thread
    std::weak_ptr<int> alive = alive_;
    const Ad* raised = ad.get();
    return [&queue, alive, raised, work, this] {
        queue.post([alive, raised, work, this] {
            if (alive.expired() || !isCurrent(raised)) return;
            work();
        });
    };
}

bool AdManager::isCurrent(const ls::ads::InterstitialAd* ad) const {
    return interstitial.get() == ad;
}
bool AdManager::isCurrent(const ls::ads::RewardedAd* ad) const {
    return rewardedAd.get() == ad;
}

void AdManager::awake() {
    engine().dontDestroyOnLoad(gameObject());
    if (context && context->ads && context->ads != this) {
        engine().destroy(gameObject());
        return;
    }
    if (context) context->ads = this;
    alive_ = std::make_shared<int>(0);

    ls::ads::AdNetwork& network = ls::ads::AdNetwork::instance();
    interstitial1Id = network.settings().interstitialUnit;
    reward1Id = network.settings().rewardedUnit;
    for (const auto& warning : network.settingsWarnings()) engine().log().write(warning);
    network.setHouseCards(HouseAdCards());

    // The network's clock is the engine's unscaled time, so ads run on during a pause.
    ls::Engine& e = engine();
    clockCallback_ =
        e.addFrameBeginCallback([&e] { ls::ads::AdNetwork::instance().advanceTo(e.time().unscaledTime()); });
}

void AdManager::start() {
    InitAD();
    RequestInterstitial();
}

void AdManager::onDestroy() {
    if (!alive_) return;  // a second copy, gone at its awake
    // After destroy() returns no SDK handler of these ads runs; queued tasks see the token gone.
    if (interstitial) interstitial->destroy();
    if (rewardedAd) rewardedAd->destroy();
    alive_.reset();
    engine().removeFrameBeginCallback(clockCallback_);
    if (context && context->ads == this) context->ads = nullptr;
}

void AdManager::InitAD() {
    ls::ads::RequestConfiguration configuration;
    configuration.testDeviceIds.push_back(ls::ads::AdNetwork::instance().settings().testDevice);
    ls::ads::MobileAds::setRequestConfiguration(configuration);
    ls::ads::MobileAds::initialize([](ls::ads::InitializationStatus) {});
}

void AdManager::RequestInterstitial() {
    if (interstitial) interstitial->destroy();
    interstitial = std::make_shared<ls::ads::InterstitialAd>(interstitial1Id);
    interstitial->onAdLoaded += onMainThread(interstitial, [this] { HandleOnAdLoaded(); });
    interstitial->onAdOpening += onMainThread(interstitial, [this] { HandleOnAdOpened(); });
    interstitial->onAdClosed += onMainThread(interstitial, [this] { HandleOnAdClosed(); });
    interstitial->loadAd(ls::ads::AdRequest::Builder().build());
}

void AdManager::StartInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    // So that the next clear may have an ad; this one is booked at once.
    RequestInterstitial();
    if (context && context->run) context->run->GameClear2();
}

void AdManager::HandleOnAdLoaded() {
    engine().log().write("HandleAdLoaded event received");
}

void AdManager::HandleOnAdOpened() {
    setListener(context, false);
    engine().log().write("HandleAdOpened event received");
}

void AdManager::HandleOnAdClosed() {
    setListener(context, true);
    if (context && context->run) context->run->GameClear2();
    RequestInterstitial();
}

void AdManager::OnClickRequestReward() {
    if (rewardedAd) rewardedAd->destroy();
    rewardedAd = std::make_shared<ls::ads::RewardedAd>(reward1Id);
    rewardedAd->onAdLoaded += onMainThread(rewardedAd, [this] { HandleRewardedAdLoaded(); });
    rewardedAd->onAdOpening += onMainThread(rewardedAd, [this] { HandleRewardedAdOpening(); });
    // The reward is copied: the SDK's object lives only as long as the worker's call.
    ls::MainThreadQueue& queue = engine().mainThread();
    std::weak_ptr<int> alive = alive_;
    const ls::ads::RewardedAd* raised = rewardedAd.get();
    rewardedAd->onUserEarnedReward += [&queue, alive, raised, this](const ls::ads::Reward& r) {
        queue.post([alive, raised, r, this] {
            if (alive.expired() || !isCurrent(raised)) return;
            HandleUserEarnedReward(r);
        });
    };
    rewardedAd->loadAd(ls::ads::AdRequest::Builder().build());
}

void AdManager::OnClickReward() {
    if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void AdManager::HandleRewardedAdLoaded() {
    engine().log().write("HandleRewardedAdLoaded event received");
    if (reward) reward->text = "리워드 광고 출력";
}

void AdManager::HandleRewardedAdOpening() {
    engine().log().write("HandleRewardedAdOpening event received");
}

void AdManager::HandleUserEarnedReward(const ls::ads::Reward& earned) {
    if (reward) reward->text = "received for " + plainNumber(earned.amount) + " " + earned.type;
}

}  // namespace game
