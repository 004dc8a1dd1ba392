#pragma once
// The game's advertising: one interstitial kept loaded and shown between a stage's end and the
// booking of its clear, and a rewarded advertisement behind its buttons. The SDK raises its events on
// its own thread; every handler here is handed to the main thread first.
#include <functional>
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "game/run/in_game_manager.hpp"

namespace ls {
class Text;
namespace ads {
class InterstitialAd;
class RewardedAd;
struct Reward;
}  // namespace ads
}  // namespace ls

namespace game {

struct RunContext;

class AdManager : public ls::Behaviour<AdManager>, public ClearGate {
  public:
    // The ad units, from the network's settings when the service awakens.
    std::string interstitial1Id;
    std::string reward1Id;

    RunContext* context = nullptr;  // the session: its run books the clear; handed over when made
    ls::Text* reward = nullptr;
    std::shared_ptr<ls::ads::InterstitialAd> interstitial;
    std::shared_ptr<ls::ads::RewardedAd> rewardedAd;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void InitAD();
    void RequestInterstitial();
    void StartInterstitial() override;
    void HandleOnAdLoaded();
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void OnClickRequestReward();
    void OnClickReward();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleUserEarnedReward(const ls::ads::Reward& reward);

  private:
    // The handler to give the SDK for `work`: it posts the work to the main thread's queue.
    template <class Ad, class Work>
    std::function<void()> onMainThread(const std::shared_ptr<Ad>& ad, Work work);
    bool isCurrent(const ls::ads::InterstitialAd* ad) const;
    bool isCurrent(const ls::ads::RewardedAd* ad) const;

    // Lives as long as the service; tasks queued for it check it before they run.
    std::shared_ptr<int> alive_;
    int clockCallback_ = 0;
};

}  // namespace game
