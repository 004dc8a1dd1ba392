// The event stream: listeners hear in the order they subscribed, a subscription that goes stops its
// listener (even in the middle of an emit), and a copied subscription holds no place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/events/game_events.hpp"

namespace {

struct Hit {
    int n;
};
struct Other {};

TEST(GameEvents, ListenersHearInTheOrderTheySubscribedAndOnlyTheirKind) {
    game::GameEvents events;
    std::vector<std::string> heard;
    auto a = events.on<Hit>([&](const Hit& e) { heard.push_back("a" + std::to_string(e.n)); });
    auto b = events.on<Hit>([&](const Hit& e) { heard.push_back("b" + std::to_string(e.n)); });
    auto c = events.on<Other>([&](const Other&) { heard.push_back("other"); });
    events.emit(Hit{1});
    events.emit(Other{});
    events.emit(Hit{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "other", "a2", "b2"}));
}

TEST(GameEvents, AGoneSubscriptionStopsItsListenerEvenDuringAnEmit) {
    game::GameEvents events;
    std::vector<std::string> heard;
    game::Subscription second;
    auto first = events.on<Hit>([&](const Hit&) {
        heard.push_back("first");
        second.reset();  // a view destroyed by what the first listener did
    });
    second = events.on<Hit>([&](const Hit&) { heard.push_back("second"); });
    game::Subscription late;
    auto adder = events.on<Hit>([&](const Hit&) {
        if (!late.live()) late = events.on<Hit>([&](const Hit&) { heard.push_back("late"); });
    });
    events.emit(Hit{1});
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "one subscribed during an emit hears the next";
    heard.clear();
    first.reset();
    events.emit(Hit{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
}

TEST(GameEvents, ACopyHoldsNoPlaceAndASubscriptionMayOutliveTheStream) {
    int heard = 0;
    game::Subscription kept;
    {
        game::GameEvents events;
        kept = events.on<Hit>([&](const Hit&) { ++heard; });
        game::Subscription copy = kept;  // a component copied from a template
        EXPECT_FALSE(copy.live());
        copy.reset();
        events.emit(Hit{1});
        EXPECT_EQ(heard, 1) << "resetting the copy leaves the original listening";
    }
    kept.reset();  // the stream is gone: nothing to do
    EXPECT_EQ(heard, 1);
}

TEST(GameEvents, ARuleWithoutAStreamTellsNobody) {
    game::emitTo(static_cast<game::GameEvents*>(nullptr), Hit{1});
    game::GameEvents events;
    int heard = 0;
    auto s = events.on<Hit>([&](const Hit& e) { heard += e.n; });
    game::emitTo(&events, Hit{3});
    EXPECT_EQ(heard, 3);
}

}  // namespace
