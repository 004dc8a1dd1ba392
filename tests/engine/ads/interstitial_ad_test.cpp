/*
 * Checks which events an ad still raises once it is ended early. Each test builds an AdSession,
 * loads ads from its network, advances the session, and ends an ad before its fill, on screen,
 * inside its own handler or from a second thread. Three tests read the result from the session's
 * log, the threaded one from atomic flags.
 */
#include "engine/ads/interstitial_ad.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/ads/ad_session.hpp"
#include "engine/ads/rewarded_ad.hpp"

namespace ls::ads {
namespace {

using testing::AdSession;
using testing::quickSettings;

TEST(InterstitialAd, DestroyingOrFreeingAnAdBeforeItsFillMeansNoCallbackEver) {
    AdSession session(quickSettings());
    const std::string unit = session.network.settings().interstitialUnit;
    auto destroyed = std::make_unique<InterstitialAd>(unit);
    auto freed = std::make_unique<InterstitialAd>(unit);
    auto kept = std::make_unique<InterstitialAd>(unit);
    // The freed ad's handler reads state that dies with it: a late callback would be a use after free.
    auto freedState = std::make_shared<int>(7);
    destroyed->onAdLoaded += session.record("destroyed loaded");
    // record only builds a callable, so this lambda has to invoke the result itself to log
    // anything.
    freed->onAdLoaded +=
        [&session, state = freedState.get()] { session.record("freed " + std::to_string(*state))(); };
    kept->onAdLoaded += session.record("kept loaded");
    for (auto* ad : {destroyed.get(), freed.get(), kept.get()}) ad->loadAd(AdRequest());

    session.runFor(1);
    destroyed->destroy();
    destroyed->destroy();
    freed.reset();
    freedState.reset();
    session.runFor(5);

    ASSERT_EQ(session.log.size(), 1u);
    EXPECT_EQ(session.log[0].second, "kept loaded");
    // Destroying is final: a new load on the same object brings no fill, show() refuses, and the
    // log stays at one entry.
    destroyed->loadAd(AdRequest());
    session.runFor(5);
    EXPECT_FALSE(destroyed->isLoaded());
    EXPECT_FALSE(destroyed->show());
    EXPECT_EQ(session.log.size(), 1u);
}

TEST(InterstitialAd, DestroyingAShownAdTakesItOffScreenWithoutAClosedEvent) {
    AdSession session(quickSettings());
    auto ad = std::make_unique<InterstitialAd>(session.network.settings().interstitialUnit);
    ad->onAdClosed += session.record("closed");
    ad->loadAd(AdRequest());
    session.runUntil(1.5);
    ASSERT_TRUE(ad->show());
    session.frame();
    ASSERT_TRUE(session.network.showing());
    // Freeing the ad clears the screen at once; no frame runs before the next check.
    ad.reset();
    EXPECT_FALSE(session.network.showing());
    session.runFor(10);
    EXPECT_FALSE(session.logged("closed"));
}

TEST(InterstitialAd, AHandlerThatDestroysItsAdStopsTheRestOfItsEvents) {
    AdSession session(quickSettings());
    RewardedAd ad(session.network.settings().rewardedUnit);
    ad.onAdLoaded += [&] { ad.show(); };
    // Handlers run in the order they were added, so this one destroys the ad while the second is
    // still waiting for the same event, and that one must be skipped.
    ad.onUserEarnedReward += [&](const Reward&) { ad.destroy(); };
    ad.onUserEarnedReward += [&](const Reward&) { session.record("second reward handler")(); };
    ad.onAdClosed += session.record("closed");
    ad.loadAd(AdRequest());
    session.runFor(10);  // loads, opens, closes by itself
    EXPECT_TRUE(session.log.empty());
    EXPECT_FALSE(session.network.showing());
}

TEST(InterstitialAd, DestroyFromAnotherThreadWaitsForAHandlerThatIsRunning) {
    AdSession session(quickSettings());
    auto ad = std::make_unique<InterstitialAd>(session.network.settings().interstitialUnit);
    std::atomic<bool> inHandler{false};
    std::atomic<bool> destroyReturned{false};
    std::atomic<bool> returnedDuringHandler{false};
    ad->onAdLoaded += [&] {
        inHandler = true;
        // Gives the other thread 50 ms in which a destroy() that did not wait would return and set
        // destroyReturned before it is sampled below.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        returnedDuringHandler = destroyReturned.load();
    };
    ad->loadAd(AdRequest());
    // Spins until the handler has begun, so that destroy() overlaps it instead of cancelling the
    // load beforehand.
    std::thread other([&] {
        while (!inHandler) std::this_thread::yield();
        ad->destroy();
        destroyReturned = true;
    });
    session.runFor(2);
    other.join();
    EXPECT_TRUE(destroyReturned);
    EXPECT_FALSE(returnedDuringHandler);
}

}  // namespace
}  // namespace ls::ads
