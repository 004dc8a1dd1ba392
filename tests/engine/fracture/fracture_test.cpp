/*
 * Sends Damage messages to a block and follows what its Fracture does. A small hit shakes the
 * source mesh and puts it back; a big one hides the mesh and hands the shards, and the number if
 * there is one, to a separate FractureDebris object that flies, fades and removes itself. Motion
 * follows scaled game time and must come out identical however often it is read.
 */
#include "engine/fracture/fracture.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/fracture/fracture_debris.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/text.hpp"

namespace {

// A root at (3, 0, 20) carrying the Fracture, with the mesh on a child 1.5 higher. The box of 3 by
// 3 by 1 is centred on that child, so it stands on y 0 and spans x 1.5 to 4.5 in the world.
struct Block {
    explicit Block(ls::Engine& e) {
        ls::GameObject& root = e.createObject("Block");
        root.transform().setPosition({3, 0, 20});
        ls::GameObject& mesh = e.createObject("Mesh", &root);
        mesh.transform().setLocalPosition({0, 1.5f, 0});
        renderer = &mesh.addComponent<ls::MeshRenderer>("block", ls::Color::black());
        fracture = &root.addComponent<ls::Fracture>();
        fracture->source = renderer;
        fracture->center = {0, 1.5f, 0};
        fracture->extent = {3, 3, 1};
        fracture->pieceCount = 8;
        object = &root;
    }
    ls::GameObject* object;
    ls::MeshRenderer* renderer;
    ls::Fracture* fracture;
};

TEST(Fracture, ASmallHitShakesTheMeshAndSettlesBack) {
    ls::Engine e;
    Block b(e);
    e.runFrame(1.0 / 60);
    b.object->sendMessage("Damage", 1);
    // Were this message counted, its 1000 would break the block and hitCount would be 2.
    b.object->sendMessage("Other", 1000);  // not ours
    EXPECT_TRUE(b.fracture->shaking());
    EXPECT_FALSE(b.fracture->broken());
    e.runFrame(1.0 / 60);
    EXPECT_NE(b.renderer->transform().localPosition(), (ls::Vec3{0, 1.5f, 0}));
    for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
    EXPECT_FALSE(b.fracture->shaking());
    // Compared exactly: the shake has to restore the rest position itself, since a small leftover
    // would add up over many hits.
    EXPECT_EQ(b.renderer->transform().localPosition(), (ls::Vec3{0, 1.5f, 0}));
    EXPECT_TRUE(b.renderer->enabled());
    EXPECT_EQ(b.fracture->hitCount(), 1);
}

TEST(Fracture, ABigHitThrowsFadingShardsThatOutliveTheBlock) {
    ls::Engine e;
    Block b(e);
    e.runFrame(1.0 / 60);
    b.object->sendMessage("Damage", 1000);
    EXPECT_TRUE(b.fracture->broken());
    EXPECT_FALSE(b.renderer->enabled());
    ls::FractureDebris* debris = b.fracture->debris();
    ASSERT_NE(debris, nullptr);
    ASSERT_EQ(debris->pieces().size(), 8u);
    EXPECT_EQ(debris->shardColor(), ls::Color::black());
    // Half the width of 3 is 1.5; the rest is slack.
    for (auto& p : debris->pieces()) EXPECT_NEAR(p.position.x, 3, 1.6f);
    // The pieces are no objects: the debris is one object, however many shards fly.
    int objects = 0;
    e.forEachObject([&](ls::GameObject&) { ++objects; });
    // The root, its mesh child and the debris.
    EXPECT_EQ(objects, 3);
    b.object->sendMessage("Damage", 1000);  // once broken, it stays one break
    EXPECT_EQ(b.fracture->hitCount(), 1);

    const ls::Vec3 start = debris->pieces()[0].position;
    e.destroy(*b.object);  // the wall goes while its shards still fly
    for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
    debris = ls::FractureDebris::findLive(e, debris->gameObject().id());
    ASSERT_NE(debris, nullptr);
    EXPECT_NE(debris->pieces()[0].position, start);
    // Thirty frames are 0.5 s of a 1.2 s fade, which leaves about 0.58. The tolerance is a little
    // more than one frame's worth, 0.014.
    EXPECT_NEAR(debris->opacity(), 1 - 0.5f / 1.2f, 0.02f);
    EXPECT_FLOAT_EQ(debris->shardColor().a, debris->opacity());
    for (auto& p : debris->pieces()) EXPECT_GE(p.position.y, debris->floorY);
    // Taken while the debris still lives, because afterwards there is no object left to ask.
    const std::uint64_t id = debris->gameObject().id();
    // Ninety frames in all are 1.5 s, past the end of the fade, so the debris must have removed
    // itself.
    for (int i = 0; i < 60; ++i) e.runFrame(1.0 / 60);
    EXPECT_EQ(ls::FractureDebris::findLive(e, id), nullptr);
}

TEST(Fracture, ItsNumberFliesOffWithTheShardsAndFadesWithThem) {
    ls::Engine e;
    Block b(e);
    ls::GameObject& labelObject = e.createObject("Label", b.object);
    labelObject.transform().setLocalPosition({0, 1.5f, -0.5f});
    // The label's height in the world is font size times scale: 150 times 0.01 gives the 1.5
    // expected below.
    labelObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    auto& number = labelObject.addComponent<ls::Text>();
    number.text = "105";
    number.fontSize = 150;
    number.color = ls::Color::white();
    b.fracture->label = &number;
    e.runFrame(1.0 / 60);

    b.object->sendMessage("Damage", 1000);
    EXPECT_FALSE(number.enabled()) << "the number leaves the spot where the block stood";
    const ls::FractureDebris::Label* flying = b.fracture->debris()->label();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->text, "105");
    EXPECT_NEAR(flying->height, 1.5f, 1e-4f);
    const ls::Vec3 from = flying->position;
    // Root (3, 0, 20) plus the label's offset (0, 1.5, -0.5): the flight starts exactly where the
    // number stood.
    EXPECT_EQ(from, (ls::Vec3{3, 1.5f, 19.5f}));

    for (int i = 0; i < 20; ++i) e.runFrame(1.0 / 60);
    flying = b.fracture->debris()->label();
    EXPECT_GT(flying->position.y, from.y + 1) << "up and away";
    EXPECT_GT(flying->position.z, from.z + 1);
    EXPECT_FLOAT_EQ(b.fracture->debris()->labelColor().a, b.fracture->debris()->opacity());
    // The number shrinks from its 1.5 as it flies.
    EXPECT_LT(b.fracture->debris()->labelHeight(), 1.5f);

    // A block without a label, or with its number already hidden, throws none.
    Block plain(e);
    // This block is hit before any frame has run since it was made, so breaking must not rely on
    // an earlier update.
    plain.object->sendMessage("Damage", 1000);
    EXPECT_EQ(plain.fracture->debris()->label(), nullptr);
}

TEST(Fracture, ShardsRepeatExactlyAndFreezeWhilePaused) {
    // Each call builds a fresh engine and block, so equal results mean that the shards do not
    // depend on state left by an earlier run.
    auto positions = [](bool pause) {
        ls::Engine e;
        Block b(e);
        e.runFrame(1.0 / 60);
        b.object->sendMessage("Damage", 1000);
        if (pause) {
            e.time().setTimeScale(0);
            // Paused frames must add nothing to the flight: both variants then run the same twenty
            // live frames and are compared to the bit.
            for (int i = 0; i < 20; ++i) e.runFrame(1.0 / 60);
            e.time().setTimeScale(1);
        }
        for (int i = 0; i < 20; ++i) e.runFrame(1.0 / 60);
        std::vector<ls::Vec3> out;
        for (auto& p : b.fracture->debris()->pieces()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(positions(false), positions(false));
    EXPECT_EQ(positions(false), positions(true));
}

// Shards looked at every frame and shards looked at only now and then are in the same places, to the
// bit, whatever the frames' lengths and the settings of each frame (gravity, the floor) were.
TEST(Fracture, AFlightLookedAtLateIsTheSameFlight) {
    auto flight = [](int lookEvery) {
        ls::Engine e;
        Block b(e);
        ls::GameObject& labelObject = e.createObject("Label", b.object);
        auto& number = labelObject.addComponent<ls::Text>();
        number.text = "7";
        b.fracture->label = &number;
        e.runFrame(1.0 / 60);
        b.object->sendMessage("Damage", 1000);
        ls::FractureDebris* debris = b.fracture->debris();
        std::vector<ls::Vec3> out;
        for (int i = 0; i < 60; ++i) {
            // These changes fall between looks when lookEvery is large. Each must still count only
            // from its own frame on, not for the whole stretch since the last look.
            if (i == 20) debris->gravity = 35;
            if (i == 30) debris->floorY = 0.4f;
            if (i == 40) e.time().setTimeScale(0.5);
            // Mixed frame lengths, so one long step cannot stand in for the many short ones. With
            // half speed from frame 40 the flight lasts about 0.93 s, inside the 1.2 s fade, so
            // debris is still there at the last look.
            e.runFrame(i % 3 == 0 ? 1.0 / 45 : 1.0 / 60);
            if (i % lookEvery == 0 || i == 59) {
                for (auto& p : debris->pieces()) out.push_back(p.position);
                out.push_back(debris->label()->position);
            }
        }
        // Runs with different lookEvery collect different numbers of positions; with 1000 only
        // frames 0 and 59 are read. Keeping the final nine makes them comparable.
        out.erase(out.begin(), out.end() - 9);  // the last look: eight shards and the number
        return out;
    };
    const auto everyFrame = flight(1);
    EXPECT_EQ(flight(7), everyFrame);
    EXPECT_EQ(flight(1000), everyFrame);
    // The floor raised at frame 30 has to hold for the first shard at the end.
    EXPECT_GE(everyFrame.front().y, 0.4f);
}

}  // namespace
