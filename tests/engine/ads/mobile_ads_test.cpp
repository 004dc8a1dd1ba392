/*
 * Covers the process-wide side of the ads API: initialization reports back through a callback on
 * another thread during the next frame, and the request configuration decides whether a shown ad
 * is marked as a test ad.
 */
#include "engine/ads/mobile_ads.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "engine/ads/ad_session.hpp"
#include "engine/ads/interstitial_ad.hpp"

namespace ls::ads {
namespace {

using testing::AdSession;
using testing::quickSettings;

TEST(MobileAds, InitializeCompletesOnTheWorkerAtTheNextFrame) {
    AdSession session(quickSettings());
    std::optional<InitializationStatus> status;
    std::thread::id raisedOn;
    MobileAds::initialize([&](InitializationStatus s) {
        status = s;
        raisedOn = std::this_thread::get_id();
    });
    // The callback must not run inside initialize() itself.
    EXPECT_FALSE(status);
    session.frame();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ready);
    // A default thread id would differ too; the assertion on status above is what proves that the
    // callback ran and set raisedOn.
    EXPECT_NE(raisedOn, std::this_thread::get_id());
}

TEST(MobileAds, AdsShownToTheConfiguredTestDeviceAreMarkedAsTestAds) {
    for (bool listed : {false, true}) {
        AdSession session(quickSettings());
        RequestConfiguration configuration;
        configuration.testDeviceIds = {"someone-else"};
        // The unlisted pass still has a foreign id in the list, so a non-empty list alone must not
        // mark the ad.
        if (listed) configuration.testDeviceIds.push_back(session.network.settings().testDevice);
        MobileAds::setRequestConfiguration(configuration);
        EXPECT_EQ(MobileAds::requestConfiguration().testDeviceIds, configuration.testDeviceIds);

        InterstitialAd ad(session.network.settings().interstitialUnit);
        ad.loadAd(AdRequest());
        session.runFor(2);
        ASSERT_TRUE(ad.show());
        session.frame();
        ASSERT_TRUE(session.network.showing());
        EXPECT_EQ(session.network.showing()->testAd, listed);
    }
}

}  // namespace
}  // namespace ls::ads
