/*
 * Checks, frame by frame, when a simulated ad network loads, opens, rewards and closes
 * interstitial and rewarded ads. A test builds an AdSession from settings, requests ads on it,
 * steps its clock and compares the session's log of (frame number, event) pairs with the expected
 * frame. Unless a session is given another step, a frame lasts 0.25 s, so an event at second s
 * belongs to frame s * 4, and the times are multiples of 0.25 to keep that exact. State changes
 * asked for by loadAd, show and requestClose produce their events in a later frame, which is why a
 * step follows each call before its event is expected.
 */
#include "engine/ads/ad_network.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/ads/ad_request.hpp"
#include "engine/ads/ad_session.hpp"
#include "engine/ads/interstitial_ad.hpp"
#include "engine/ads/mobile_ads.hpp"
#include "engine/ads/rewarded_ad.hpp"

namespace ls::ads {
namespace {

using testing::AdSession;
using testing::quickSettings;

// Builds an ad whose events go to the session log under the given prefix, so a test finds them as
// "ad loaded" or "ad closed". The type picks the unit: InterstitialAd gets the interstitial unit
// and any other type the rewarded one. The session has to outlive the ad, so tests declare it
// first.
template <class Ad>
std::unique_ptr<Ad> makeAd(AdSession& session, const std::string& name) {
    const AdSettings& s = session.network.settings();
    auto ad = std::make_unique<Ad>(std::is_same_v<Ad, InterstitialAd> ? s.interstitialUnit : s.rewardedUnit);
    ad->onAdLoaded += session.record(name + " loaded");
    ad->onAdOpening += session.record(name + " opening");
    ad->onAdClosed += session.record(name + " closed");
    return ad;
}

// Pins the load to a single frame by stopping one 0.25 s step short of the latency and then taking
// that step. With 1.5 the ad is still unloaded at 1.25 and loaded in frame 6; with 0.25 the first
// stop is at 0, before any frame has run. A latency that is not a multiple of 0.25 would break
// this arithmetic.
template <class Ad>
void expectLoadedExactlyAfterLatency(double latency) {
    SCOPED_TRACE(latency);
    AdSettings settings = quickSettings();
    settings.latency = latency;
    AdSession session(settings);
    auto ad = makeAd<Ad>(session, "ad");
    ad->loadAd(AdRequest::Builder().addKeyword("runner").build());

    session.runUntil(latency - 0.25);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(session.logged("ad loaded"));
    session.frame();
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(session.frameOf("ad loaded"), session.frameNumber);
}

TEST(AdNetwork, AnAdLoadsInTheFrameItsLatencyHasPassedAndNotBefore) {
    for (double latency : {0.25, 1.5, 4.0}) {
        expectLoadedExactlyAfterLatency<InterstitialAd>(latency);
        expectLoadedExactlyAfterLatency<RewardedAd>(latency);
    }
    // Even without latency the event waits for the next frame instead of firing inside loadAd.
    AdSettings instant = quickSettings();
    instant.latency = 0;
    AdSession session(instant);
    auto ad = makeAd<RewardedAd>(session, "ad");
    ad->loadAd(AdRequest());
    EXPECT_FALSE(ad->isLoaded());
    session.frame();
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(session.frameOf("ad loaded"), 1);
}

TEST(AdNetwork, NoFillOrAnUnknownUnitNeverLoads) {
    AdSettings none = quickSettings();
    // The unit is valid here, so the missing fill alone has to keep the ads from loading.
    none.fill = AdSettings::Fill::None;
    {
        AdSession session(none);
        auto interstitial = makeAd<InterstitialAd>(session, "i");
        auto rewarded = makeAd<RewardedAd>(session, "r");
        interstitial->loadAd(AdRequest());
        rewarded->loadAd(AdRequest());
        session.runFor(30);
        EXPECT_FALSE(interstitial->isLoaded());
        EXPECT_FALSE(rewarded->isLoaded());
        EXPECT_TRUE(session.log.empty());
    }
    {
        AdSession session(quickSettings());
        InterstitialAd unknown("some-other-unit");
        // This unit exists, but it belongs to the other format, so a match on the unit name alone
        // must not be enough to fill it.
        InterstitialAd wrongFormat(session.network.settings().rewardedUnit);
        unknown.loadAd(AdRequest());
        wrongFormat.loadAd(AdRequest());
        session.runFor(30);
        EXPECT_FALSE(unknown.isLoaded());
        EXPECT_FALSE(wrongFormat.isLoaded());
    }
}

TEST(AdNetwork, TheFrequencyCapDelaysInterstitialFillsUntilItsWindowHasPassed) {
    AdSettings settings;  // first after 60 s, then 60 s apart; latency 1.5; auto close after 4 s
    AdSession session(settings);
    auto atStart = makeAd<InterstitialAd>(session, "start");
    // Its latency ends at 1.5 s, far inside the 60 s window, so the fill is held back until 60.
    atStart->loadAd(AdRequest());
    // Rewarded ads have no cap.
    auto rewarded = makeAd<RewardedAd>(session, "rewarded");
    rewarded->loadAd(AdRequest());
    session.runUntil(59.75);
    EXPECT_TRUE(rewarded->isLoaded());
    EXPECT_FALSE(atStart->isLoaded());
    auto early = makeAd<InterstitialAd>(session, "early");
    // Requested at 59.75, so its latency ends at 61.25, after the window; the cap adds no further
    // delay.
    early->loadAd(AdRequest());
    session.runUntil(60);
    auto first = makeAd<InterstitialAd>(session, "first");
    first->loadAd(AdRequest());
    session.runUntil(61.5);
    EXPECT_EQ(session.frameOf("start loaded"), 60 * 4);     // when the first window ends
    EXPECT_EQ(session.frameOf("early loaded"), 61.25 * 4);  // its latency ends after the window
    EXPECT_EQ(session.frameOf("first loaded"), 61.5 * 4);
    // Showing at 61.5 starts a new 60 s window, which also covers the two interstitials that are
    // already loaded.
    ASSERT_TRUE(first->show());
    // Shown back to back the others would break the interval: they stop being loaded.
    EXPECT_FALSE(atStart->isLoaded());
    EXPECT_FALSE(early->show());

    // The request the game makes when the ad closes fills when the interval has passed.
    session.runUntil(66);
    EXPECT_TRUE(session.logged("first closed"));
    auto afterClose = makeAd<InterstitialAd>(session, "after close");
    // Requested at 66 with its latency over at 67.5, yet held until 121.5. The interval therefore
    // runs from the show() call at 61.5, not from the opening one frame later or from the close.
    afterClose->loadAd(AdRequest());
    session.runUntil(121.25);
    EXPECT_FALSE(afterClose->isLoaded());
    session.runUntil(121.5);  // 60 s after first->show()
    EXPECT_TRUE(afterClose->isLoaded());
    EXPECT_EQ(session.frameOf("after close loaded"), 121.5 * 4);

    // A fill that falls inside a window a show opened meanwhile waits for that window's end.
    auto pending = makeAd<InterstitialAd>(session, "pending");
    pending->loadAd(AdRequest());  // due at 123
    session.runUntil(122);
    // The show at 122 comes before the pending ad's due time of 123 and moves its fill to 122 + 60
    // = 182.
    ASSERT_TRUE(afterClose->show());
    session.runUntil(181.75);
    EXPECT_FALSE(pending->isLoaded());
    session.runUntil(182);
    EXPECT_TRUE(pending->isLoaded());
    EXPECT_EQ(session.frameOf("pending loaded"), 182 * 4);
}

TEST(AdNetwork, AShownAdOpensNextFrameAndTheCloseButtonWorksOnlyOnceEnabled) {
    AdSettings settings = quickSettings();
    settings.autoClose = 0;  // only the player closes it
    AdSession session(settings);
    auto ad = makeAd<InterstitialAd>(session, "ad");
    ad->loadAd(AdRequest());
    session.runUntil(1.5);
    ASSERT_TRUE(ad->show());
    // show() uses up the load at once, although nothing is on screen until the next frame and
    // there is nothing to close yet.
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(session.network.showing());
    EXPECT_FALSE(session.network.requestClose());

    session.frame();
    EXPECT_EQ(session.frameOf("ad opening"), session.frameNumber);
    std::optional<ShownAd> shown = session.network.showing();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->card.title, session.network.inventory()[0].title);
    EXPECT_EQ(shown->format, AdFormat::Interstitial);
    // The countdown starts in the frame the ad appears.
    EXPECT_DOUBLE_EQ(shown->secondsUntilClosable, 3);
    // A negative value stands for no automatic close.
    EXPECT_LT(shown->secondsUntilAutoClose, 0);

    // The ad appeared at 1.75, so the button starts to work at 4.75; at 4.5 a press is still
    // refused.
    session.runUntil(4.5);
    EXPECT_FALSE(session.network.requestClose());
    session.frame();
    EXPECT_TRUE(session.network.showing()->closable());
    session.runFor(60);  // no auto close
    ASSERT_TRUE(session.network.showing());
    EXPECT_FALSE(session.logged("ad closed"));

    EXPECT_TRUE(session.network.requestClose());
    EXPECT_FALSE(session.network.requestClose());  // a double click closes once
    session.frame();
    EXPECT_EQ(session.frameOf("ad closed"), session.frameNumber);
    EXPECT_FALSE(session.network.showing());
    EXPECT_FALSE(ad->show());
}

TEST(AdNetwork, AutoCloseEndsAShownAdByItself) {
    AdSession session(quickSettings());  // auto close after 4 s
    auto ad = makeAd<InterstitialAd>(session, "ad");
    ad->loadAd(AdRequest());
    // Loaded since 1.5 but shown at 2, so the ad opens at 2.25 and the time on screen counts from
    // there.
    session.runUntil(2);
    ASSERT_TRUE(ad->show());
    session.runUntil(6);
    EXPECT_TRUE(session.network.showing());
    session.frame();  // 6.25 = on screen from 2.25, plus 4
    EXPECT_FALSE(session.network.showing());
    EXPECT_EQ(session.frameOf("ad closed"), 25);
}

TEST(AdNetwork, ARewardedAdPaysItsRewardJustBeforeItCloses) {
    AdSettings settings = quickSettings();
    settings.rewardAmount = 25;
    settings.rewardType = "gems";
    AdSession session(settings);
    auto ad = makeAd<RewardedAd>(session, "ad");
    std::vector<Reward> rewards;
    ad->onUserEarnedReward += [&](const Reward& reward) {
        rewards.push_back(reward);
        // record returns a callable, called here at once, so that the reward lands in the same log
        // as the ad's other events and their order can be compared.
        session.record("ad reward")();
    };
    ad->loadAd(AdRequest());
    session.runUntil(1.5);
    ASSERT_TRUE(ad->show());
    EXPECT_FALSE(ad->isLoaded()) << "an ad shows once: a second reward needs a new load";
    EXPECT_FALSE(ad->show());
    session.runUntil(4.75);
    // The close button works by now, but reaching that point pays nothing; the reward comes with
    // the close.
    EXPECT_TRUE(rewards.empty());
    ASSERT_TRUE(session.network.requestClose());
    session.frame();

    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].amount, 25);
    EXPECT_EQ(rewards[0].type, "gems");
    // The four entries are loaded, opening, reward and closed, the last two in the same frame.
    ASSERT_EQ(session.log.size(), 4u);
    EXPECT_EQ(session.log[2], std::make_pair(session.frameNumber, std::string("ad reward")));
    EXPECT_EQ(session.log[3], std::make_pair(session.frameNumber, std::string("ad closed")));
}

TEST(AdNetwork, AnAdShownWhileAnotherIsOnScreenOpensWhenThatOneCloses) {
    AdSettings settings = quickSettings();
    settings.autoClose = 0;
    AdSession session(settings);
    auto rewarded = makeAd<RewardedAd>(session, "rewarded");
    auto interstitial = makeAd<InterstitialAd>(session, "interstitial");
    rewarded->loadAd(AdRequest());
    interstitial->loadAd(AdRequest());
    session.runUntil(1.5);
    ASSERT_TRUE(rewarded->show());
    // This show() succeeds as well, but the ad has to wait its turn behind the rewarded one.
    ASSERT_TRUE(interstitial->show());
    session.runUntil(4.75);
    EXPECT_EQ(session.network.showing()->format, AdFormat::Rewarded);
    EXPECT_FALSE(session.logged("interstitial opening"));

    ASSERT_TRUE(session.network.requestClose());
    session.frame();
    EXPECT_TRUE(session.logged("rewarded closed"));
    session.frame();
    EXPECT_EQ(session.frameOf("interstitial opening"), session.frameNumber);
    // The waiting ad gets its full 3 s countdown from its own opening, although show() was called
    // back at 1.5.
    EXPECT_DOUBLE_EQ(session.network.showing()->secondsUntilClosable, 3);
}

TEST(AdNetwork, EventsComeFromTheWorkerAndWrappedHandlersRunOnTheMainThreadAtDrain) {
    AdSession session(quickSettings());
    // Nothing due: advanceTo does not even start the worker.
    for (int i = 0; i < 100; ++i) session.frame();
    EXPECT_FALSE(session.network.workerStarted());

    auto ad = makeAd<InterstitialAd>(session, "ad");
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> mainSide;
    ad->onAdLoaded += [&] { session.queue.post([&] { mainSide.push_back(std::this_thread::get_id()); }); };
    ad->loadAd(AdRequest());
    // Advances the network directly instead of through frame(), so that the posted work stays in
    // the queue for the checks before drain().
    session.network.advanceTo(session.now + 1.5);

    EXPECT_TRUE(session.network.workerStarted());
    ASSERT_EQ(session.workerThreads.size(), 1u);
    EXPECT_NE(session.workerThreads[0], mainThread);
    // Raised, but the game's part waits for the drain.
    EXPECT_TRUE(mainSide.empty());
    // One of the two entries is the post made by the handler above.
    EXPECT_EQ(session.queue.pending(), 2u);
    session.queue.drain();
    EXPECT_EQ(mainSide, std::vector<std::thread::id>{mainThread});
}

// A game-like script: initialise, keep one interstitial and one rewarded ad loaded, show each
// when loaded, press close when the button works, request again after every close.
std::vector<std::pair<std::int64_t, std::string>> scriptedSession() {
    AdSettings settings;
    settings.firstInterstitialAfter = 10;
    settings.interstitialInterval = 15;
    settings.latency = 0.7;
    AdSession session(settings, 1.0 / 60);
    MobileAds::setRequestConfiguration(RequestConfiguration{{settings.testDevice}});
    MobileAds::initialize([&](InitializationStatus) { session.record("initialized")(); });

    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
    std::function<void()> requestInterstitial = [&] {
        interstitial = makeAd<InterstitialAd>(session, "interstitial");
        // The new request is posted, not called, because it replaces the pointer and so destroys
        // the ad whose close event is still being raised, on the worker thread.
        interstitial->onAdClosed += [&] { session.queue.post(requestInterstitial); };
        interstitial->loadAd(AdRequest());
    };
    std::function<void()> requestRewarded = [&] {
        rewarded = makeAd<RewardedAd>(session, "rewarded");
        rewarded->onUserEarnedReward +=
            [&](const Reward& r) { session.record("reward " + std::to_string(r.amount) + " " + r.type)(); };
        rewarded->onAdClosed += [&] { session.queue.post(requestRewarded); };
        rewarded->loadAd(AdRequest());
    };
    requestInterstitial();
    requestRewarded();
    while (session.now < 120) {
        session.frame();
        // Every 600 frames, or 10 s, an interstitial that is not loaded is replaced, even one
        // still waiting for its fill or already shown, so the script also covers ads dropped
        // midway.
        if (session.frameNumber % 600 == 0 && !interstitial->isLoaded()) requestInterstitial();
        if (interstitial->isLoaded()) interstitial->show();
        if (session.frameNumber % 900 == 0 && rewarded->isLoaded()) rewarded->show();
        // Close is pressed only in frames divisible by 7, so a press can come up to six frames
        // after the button starts to work.
        if (auto shown = session.network.showing();
            shown && shown->closable() && session.frameNumber % 7 == 0) {
            session.network.requestClose();
        }
    }
    // Both ads must go before the std::function objects their close handlers hold by reference;
    // those are declared later and would otherwise be destroyed first.
    interstitial.reset();
    rewarded.reset();
    return session.log;
}

TEST(AdNetwork, TwoIdenticalScriptedSessionsGiveTheSameEventsInTheSameFrames) {
    auto first = scriptedSession();
    auto second = scriptedSession();
    // Equality covers frame numbers as well as names and order. The counts below make sure that
    // the two logs do not agree merely by being nearly empty.
    EXPECT_EQ(first, second);
    auto count = [&](const std::string& name) {
        return std::count_if(first.begin(), first.end(), [&](const auto& e) { return e.second == name; });
    };
    EXPECT_EQ(count("initialized"), 1);
    EXPECT_GE(count("interstitial closed"), 3);
    EXPECT_GE(count("rewarded closed"), 3);
    // std::to_string prints the amount with six decimals, hence 10.000000. Equal counts mean as
    // many rewards as closed rewarded ads.
    EXPECT_EQ(count("reward 10.000000 coins"), count("rewarded closed"));
}

}  // namespace
}  // namespace ls::ads
