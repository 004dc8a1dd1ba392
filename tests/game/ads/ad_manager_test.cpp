#include "game/ads/ad_manager.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/ads/ad_network.hpp"
#include "engine/ads/interstitial_ad.hpp"
#include "engine/ads/mobile_ads.hpp"
#include "engine/ads/rewarded_ad.hpp"
#include "engine/audio_listener.hpp"
#include "game/ads/house_ad_cards.hpp"
#include "game/progress/save_system.hpp"
#include "support/game_harness.hpp"

namespace {

using game::AdManager;
using game::InGameState;
using test::GameHarness;

ls::ads::AdSettings houseAds() {
    ls::ads::AdSettings s;
    s.firstInterstitialAfter = 0;
    s.interstitialInterval = 0;
    s.latency = 1.0;
    s.autoClose = 4;
    return s;
}

// The booking's save was requested (and has landed: the writer is waited for).
bool saved(const GameHarness& s) {
    game::SaveSystem::WaitForWrites();
    return std::filesystem::exists(s.dataDir / "Save.fun");
}

ls::AudioListener& listener(GameHarness& s) {
    return *s.manager().camera->getComponent<ls::AudioListener>();
}

TEST(AdManager, TakesItsUnitIdsFromTheSettingsAndKeepsOneInterstitialLoading) {
    auto settings = houseAds();
    settings.interstitialUnit = "unit-i";
    settings.rewardedUnit = "unit-r";
    GameHarness s({.ads = settings});
    s.step();
    EXPECT_EQ(s.context.ads->interstitial1Id, "unit-i");
    EXPECT_EQ(s.context.ads->reward1Id, "unit-r");
    ASSERT_TRUE(s.context.ads->interstitial);
    EXPECT_EQ(s.context.ads->interstitial->adUnitId(), "unit-i");
    EXPECT_EQ(ls::ads::MobileAds::requestConfiguration().testDeviceIds,
              std::vector<std::string>{settings.testDevice});
}

TEST(AdManager, WithNoAdLoadedTheClearIsBookedInTheSameCall) {
    GameHarness s;  // fill "none": nothing ever loads
    s.step(120);
    auto* before = s.context.ads->interstitial.get();
    s.manager().SetGameState(InGameState::Clear);
    EXPECT_TRUE(s.ui().gameClearUI->activeSelf());
    EXPECT_TRUE(saved(s));
    EXPECT_NE(s.context.ads->interstitial.get(), before);  // requested again for the next clear
    EXPECT_TRUE(listener(s).enabled());
}

TEST(AdManager, ALoadedAdHoldsTheBookingUntilItClosesWithTheListenerOffMeanwhile) {
    GameHarness s({.ads = houseAds()});
    std::vector<std::thread::id> logThreads;
    std::mutex m;
    s.engine.log().setObserver([&](std::string_view) {
        std::lock_guard lock(m);
        logThreads.push_back(std::this_thread::get_id());
    });
    ASSERT_TRUE(s.stepUntil([&s] { return s.context.ads->interstitial->isLoaded(); }, 120));
    EXPECT_TRUE(s.engine.log().contains("HandleAdLoaded event received"));

    s.manager().SetGameState(InGameState::Clear);
    EXPECT_FALSE(s.ui().gameClearUI->activeSelf());
    EXPECT_TRUE(listener(s).enabled());
    s.step();  // the ad opens at the start of the next frame
    EXPECT_TRUE(ls::ads::AdNetwork::instance().showing().has_value());
    EXPECT_FALSE(listener(s).enabled());
    EXPECT_TRUE(s.engine.log().contains("HandleAdOpened event received"));

    int frames = 0;
    while (ls::ads::AdNetwork::instance().showing()) {
        EXPECT_FALSE(listener(s).enabled());
        EXPECT_FALSE(s.ui().gameClearUI->activeSelf());
        EXPECT_FALSE(saved(s));
        s.step();
        ASSERT_LT(++frames, 400);
    }
    EXPECT_GT(frames, 60 * 3);  // it closes by itself after four seconds
    EXPECT_TRUE(listener(s).enabled());
    EXPECT_TRUE(s.ui().gameClearUI->activeSelf());
    EXPECT_TRUE(saved(s));

    std::lock_guard lock(m);
    ASSERT_FALSE(logThreads.empty());
    for (auto id : logThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(AdManager, RewardedAdReportsOnItsLabelAndNothingHappensWhenNotLoaded) {
    GameHarness s({.ads = houseAds()});
    auto& mgr = *s.context.ads;
    auto& label = s.engine.createObject("RewardLabel").addComponent<ls::Text>();
    mgr.reward = &label;
    mgr.OnClickReward();  // nothing requested
    mgr.OnClickRequestReward();
    mgr.OnClickReward();  // requested, not loaded yet
    s.step();
    EXPECT_FALSE(ls::ads::AdNetwork::instance().showing().has_value());

    ASSERT_TRUE(s.stepUntil([&] { return mgr.rewardedAd->isLoaded(); }, 120));
    EXPECT_EQ(label.text, "리워드 광고 출력");
    mgr.OnClickReward();
    ASSERT_TRUE(s.stepUntil([&] { return label.text != "리워드 광고 출력"; }, 600));
    EXPECT_EQ(label.text, "received for 10 coins");
    EXPECT_TRUE(s.engine.log().contains("HandleRewardedAdOpening event received"));
    EXPECT_FALSE(s.ui().gameClearUI->activeSelf());  // a reward books nothing
}

// With the shipped settings (first interstitial after 60 s, then 60 s apart) the request made when an
// ad closes lies inside the cap; it must still fill once the cap has passed, or every other clear
// would go without an ad.
TEST(AdManager, WithTheShippedCapTwoClearsMoreThanAMinuteApartBothShowAnAd) {
    GameHarness s({.ads = ls::ads::AdSettings{}});
    auto& network = ls::ads::AdNetwork::instance();
    auto clearShowsAnAd = [&] {
        s.manager().SetGameState(InGameState::Clear);
        s.step();
        bool shown = network.showing().has_value();
        EXPECT_TRUE(s.stepUntil([&] { return s.ui().gameClearUI->activeSelf(); }, 60 * 10));
        return shown;
    };
    s.step(61 * 60);
    EXPECT_TRUE(clearShowsAnAd());
    const double firstShown = s.engine.time().unscaledTime();

    s.manager().ReStart();
    s.step(2);
    s.stepUntil([&] { return s.engine.time().unscaledTime() > firstShown + 61; }, 70 * 60);
    EXPECT_TRUE(s.context.ads->interstitial->isLoaded());
    EXPECT_TRUE(clearShowsAnAd());
}

// The cards a house ad shows are the game's own, handed over when the ad service starts.
TEST(AdManager, HouseAdsShowTheGamesOwnCards) {
    GameHarness s;
    const auto cards = ls::ads::AdNetwork::instance().inventory();
    const auto ours = game::HouseAdCards();
    ASSERT_EQ(cards.size(), ours.size());
    for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].title, ours[i].title);
}

}  // namespace
