// The finish as a player sees it, through the real game scene: the clear window's arrival, the
// finish aura, the finish camera's view of the player, the stage on the HUD, and the effect sounds
// asked of the sound manager at each event.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ads/ad_network.hpp"
#include "engine/audio_source.hpp"
#include "engine/cinema/cutscene_player.hpp"
#include "engine/particle_effect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/wall_stats.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/sound/sound_manager.hpp"
#include "support/camera_view.hpp"
#include "support/game_harness.hpp"

namespace {

using game::InGameState;

ls::GameObject* findChild(ls::GameObject* panel, std::string_view name) {
    for (int i = 0; panel && i < panel->childCount(); ++i) {
        ls::GameObject* c = panel->child(i);
        if (c->name() == name) return c;
        if (ls::GameObject* deeper = findChild(c, name)) return deeper;
    }
    return nullptr;
}

test::HarnessOptions runAtLevel20() {
    test::HarnessOptions options;
    options.level = 20;
    options.seed = 3;
    return options;
}

// A stage-1 run at a level that breaks every wall, started with the start button; no ads.
struct FinishRun {
    test::GameHarness h;
    explicit FinishRun(const test::HarnessOptions& options = runAtLevel20()) : h(options) {
        ls::ads::AdNetwork::reset(ls::ads::AdSettings{.fill = ls::ads::AdSettings::Fill::None});
        h.step();
        press(*ui().ingameUI->child(0));
    }
    game::InGameManager& manager() { return h.manager(); }
    game::InGameUImanager& ui() { return *manager().ui->getComponent<game::InGameUImanager>(); }
    game::CameraMove& rig() { return *manager().camera->getComponent<game::CameraMove>(); }
    bool endingPlaying() { return rig().timeLine2->getComponent<ls::CutscenePlayer>()->isPlaying(); }
    void press(const ls::GameObject& button) { h.tap(h.engine.ui().screenCenter(button)); }
};

TEST(Finish, APausePressedInTheEndingsLastFrameGivesWayToTheClearWindow) {
    // The frame of the ending in which it ends and sets Clear, from an undisturbed run.
    int lastFrame = 0;
    {
        FinishRun r;
        ASSERT_TRUE(r.h.stepUntil([&] { return r.endingPlaying(); }, 60 * 180));
        while (r.manager().GameState() != InGameState::Clear && lastFrame < 600) {
            r.h.step();
            ++lastFrame;
        }
    }
    FinishRun r;
    ASSERT_TRUE(r.h.stepUntil([&] { return r.endingPlaying(); }, 60 * 180));
    r.h.step(lastFrame - 2);
    // The finger goes down one frame before the last one and lifts in it: the button fires there.
    r.press(*findChild(r.ui().ingameUI, "PauseButton"));
    ASSERT_EQ(r.manager().GameState(), InGameState::Clear);
    EXPECT_TRUE(r.ui().gameClearUI->activeSelf());
    EXPECT_FALSE(r.ui().pauseUI->activeSelf());
    EXPECT_FLOAT_EQ(r.h.engine.time().timeScale(), 1);
}

// The effect sounds asked of the sound manager, by name, in order: each SFXPlay makes an object
// "<name>Sound" that plays its clip; a call without a clip leaves nothing to hear and is not seen.
struct SoundLog {
    explicit SoundLog(ls::Engine& e) : engine(e) {}
    ls::Engine& engine;
    std::set<std::uint64_t> seen;
    std::vector<std::string> names;
    void collect() {
        std::vector<std::pair<std::uint64_t, std::string>> fresh;
        engine.forEachObject([&](ls::GameObject& o) {
            const std::string& n = o.name();
            auto* source = o.getComponent<ls::AudioSource>();
            if (n.size() > 5 && n.ends_with("Sound") && source && source->clip && !source->loop &&
                seen.insert(o.id()).second)
                fresh.emplace_back(o.id(), n.substr(0, n.size() - 5));
        });
        std::sort(fresh.begin(), fresh.end());
        for (auto& [id, name] : fresh) names.push_back(name);
    }
    void step(test::GameHarness& h, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            h.step();
            collect();
        }
    }
    int count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    // How often `first` is followed at once by `second`.
    int pairs(const std::string& first, const std::string& second) const {
        int n = 0;
        for (std::size_t i = 0; i + 1 < names.size(); ++i) n += names[i] == first && names[i + 1] == second;
        return n;
    }
};

TEST(Finish, TheAuraWalksWithThePlayerToTheBonusAndTheFinishCameraKeepsThePlayerInView) {
    FinishRun r;
    auto& control = *r.manager().player->getComponent<game::PlayerControl>();
    using Move = game::PlayerControl::MoveState;
    auto aura = [&] {
        ls::GameObject* o = r.h.engine.find("FinishAuraEffect");
        auto* effect = o ? o->getComponent<ls::ParticleEffect>() : nullptr;
        return effect && effect->isPlaying();
    };
    ASSERT_TRUE(r.h.stepUntil([&] { return control.State() == Move::ClearMove; }, 60 * 180));
    r.h.step();
    EXPECT_TRUE(aura());
    // From the end of the first cut-scene the rig's own placement shows the bonus run.
    ASSERT_TRUE(r.h.stepUntil([&] { return r.manager().playerFinishTrigger; }, 60 * 20));
    int frames = 0, outOfView = 0;
    while (!r.endingPlaying()) {
        r.h.step();
        const ls::Vec3 body = r.manager().player->transform().position() + ls::Vec3{0, 1, 0};
        outOfView += !test::inView(*r.manager().camera, body);
        ASSERT_LT(++frames, 60 * 60);
    }
    EXPECT_GT(frames, 60);
    EXPECT_EQ(outOfView, 0) << "of " << frames << " frames";
    EXPECT_FALSE(aura()) << "the aura goes at the end of the bonus run";
}

TEST(Finish, TheHudShowsTheStageBeingPlayedNotTheHighestUnlocked) {
    test::HarnessOptions options;
    options.stage = 2;
    test::GameHarness h(options);
    h.records().mapStageInfo->SetLimitStageLv(5);
    h.step(2);
    auto& ui = h.ui();
    EXPECT_EQ(ui.ingameUI->getComponent<game::IngameUI>()->stageText->text, "STAGE: 2");
}

void setWallHp(ls::GameObject* wall, int hp) {
    for (int i = 0; i < 3; ++i) wall->child(i)->getComponent<game::WallStats>()->SetWallHp(hp);
}

TEST(Finish, EachEventAsksTheSoundManagerForItsEffect) {
    {
        // A clear: start, an item of each kind, blocks broken, bonus walls smashed, the clear panel.
        FinishRun r;
        SoundLog sounds(r.h.engine);
        sounds.collect();
        auto& course = *r.manager().objectManager->getComponent<game::ObjectManager>();
        for (const char* tag : {"PowerItem", "HpItem", "BigItem"})
            for (ls::GameObject* o : r.h.engine.findAllWithTag(tag)) r.h.engine.destroy(*o);
        r.h.engine.instantiate(*course.itemPrefab[0], {0, 1, -73}, ls::Quat::identity())
            .getComponent<game::ItemAbility>()
            ->itemPower = 4;
        r.h.engine.instantiate(*course.itemPrefab[1], {0, 1, -53}, ls::Quat::identity());
        ASSERT_TRUE(r.h.stepUntil(
            [&] {
                sounds.collect();
                return r.ui().gameClearUI->activeSelf();
            },
            60 * 180));
        sounds.step(r.h, 2);
        const int best = r.manager().score->getComponent<game::Score>()->MaxCombo();
        ASSERT_FALSE(sounds.names.empty());
        EXPECT_EQ(sounds.names.front(), "StartBtn");
        EXPECT_EQ(sounds.count("PowerItem"), 1);
        EXPECT_EQ(sounds.count("HealItem"), 1);
        EXPECT_EQ(sounds.pairs("WallCrush", "Attack"), 10);
        EXPECT_EQ(sounds.count("WallCrush"), 10);
        EXPECT_EQ(sounds.count("FinishCrush"), best);
        EXPECT_EQ(sounds.count("Clear"), 1);
        EXPECT_EQ(sounds.names.back(), "Clear");
    }
    {
        // A knock-back, a pause and resume, then a hit that ends the run.
        test::HarnessOptions options;
        options.level = 1;
        test::RunFixture f(options);
        SoundLog sounds(f.h.engine);
        sounds.collect();
        f.start();
        f.clearItems();
        auto walls = f.walls();
        setWallHp(walls[0], 11);
        setWallHp(walls[1], 100000);
        ASSERT_TRUE(f.h.stepUntil(
            [&] {
                sounds.collect();
                return f.control().State() == game::PlayerControl::MoveState::KnockBack;
            },
            60 * 60));
        auto& ui = *f.manager().ui->getComponent<game::InGameUImanager>();
        ui.PauseButton();
        sounds.step(f.h);
        ui.ResumeButton();
        ASSERT_TRUE(f.h.stepUntil(
            [&] {
                sounds.collect();
                return f.manager().GameState() == InGameState::GameOver;
            },
            60 * 60));
        sounds.step(f.h, 2);
        EXPECT_EQ(sounds.names, (std::vector<std::string>{"DontCrush", "KnockBack", "PauseBtn", "PauseBtn",
                                                          "DontCrush", "KnockBack", "GameOver"}));
    }
}

}  // namespace
