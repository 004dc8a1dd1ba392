#pragma once
// A headless launch into the lobby with a private save folder, and presses on the scenes' real
// buttons by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/scenes/game_session.hpp"
#include "support/temp_dir.hpp"

namespace test {

class LobbyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = makeTempDir("lanesmash-lobby");
        ls::PersistentData::setDirectoryOverride(dataDir_);
        launch();
    }
    void TearDown() override {
        engine_.reset();
        ls::PersistentData::setDirectoryOverride(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // A fresh application start on the same save folder.
    void launch() {
        engine_.reset();
        engine_ = std::make_unique<ls::Engine>();
        engine_->log().setEchoToStderr(false);
        engine_->input().setScreenSize({720, 1280});
        engine_->input().setDpi(320);
        game::bootIntoLobby(*engine_, context_, 1);
        step();  // the records read their rows
    }

    ls::Engine& engine() { return *engine_; }
    void step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine_->runFrame(dt);
    }

    ls::GameObject& object(std::string_view name) {
        ls::GameObject* o = engine_->find(name);
        if (!o) ADD_FAILURE() << "no active object " << name;
        if (!o) throw std::runtime_error("missing object");
        return *o;
    }
    template <class T>
    T& component(std::string_view name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error("missing component");
        return *c;
    }

    // A finger on the centre of the named element: down (this frame) and up (the next), as a tap.
    // The element must be the one a finger there would hit.
    ls::Vec2 fingerDown(std::string_view name) {
        ls::GameObject& element = object(name);
        ls::Vec2 at = engine_->ui().screenCenter(element);
        EXPECT_TRUE(engine_->ui().reachable(element)) << name;
        ls::GameObject* hit = engine_->ui().hitTest(at);
        EXPECT_EQ(hit, &element) << name << " is covered by " << (hit ? hit->name() : "nothing");
        engine_->input().touchDown(0, at);
        step();
        return at;
    }
    void fingerUp(ls::Vec2 at) {
        engine_->input().touchUp(0, at);
        step();
    }
    // A click on the named button (or toggle); a scene it loads is built by the time this returns.
    void press(std::string_view name) { fingerUp(fingerDown(name)); }
    // A tap on the named slider at `fraction` of its width (the value jumps to the finger).
    void tapSlider(std::string_view name, float fraction) {
        ls::GameObject& slider = object(name);
        ls::Rect r = component<ls::RectTransform>(name).screenRect();
        ls::Vec2 at{r.x + r.width * fraction, engine_->ui().screenCenter(slider).y};
        engine_->input().touchDown(0, at);
        step();
        engine_->input().touchUp(0, at);
        step();
    }

    // The effect sound object the sound manager made for `sfxName`, if it is still playing.
    ls::AudioSource* effect(const std::string& sfxName) {
        ls::GameObject* o = engine_->find(sfxName + "Sound");
        return o ? o->getComponent<ls::AudioSource>() : nullptr;
    }

    std::string sceneName() { return engine_->activeScene()->name(); }
    game::GameManager& gm() { return *context_.records; }
    game::RunContext& context() { return context_; }
    game::PlayerStatData& player() { return *gm().playerStatInfo; }
    game::MapStageData& stages() { return *gm().mapStageInfo; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

  private:
    std::filesystem::path dataDir_;
    game::RunContext context_;  // outlives every engine of the fixture
    std::unique_ptr<ls::Engine> engine_;
};

}  // namespace test
