#pragma once
// A player made of code: it looks at the game as a player sees it (the course ahead, the buttons on
// screen) and acts only through the engine's input, with the touches a finger makes.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/gesture.hpp"
#include "engine/math.hpp"

namespace ls {
class Engine;
class GameObject;
}  // namespace ls

namespace app {

enum class BotKind { Greedy, Idle };

// What the bot does outside the run: from the lobby, which stage, level-ups, and the clear panel.
struct BotPlan {
    bool fromLobby = false;
    int stage = 1;
    int levelUps = 0;
    // Clears to go on from with the next-stage button (0: stop at the first clear).
    int nextStages = 0;
};

class Bot {
  public:
    Bot(ls::Engine& engine, BotKind kind, BotPlan plan = {});

    // Before each frame of `dt` seconds: may inject what its finger does during that frame.
    void beforeFrame(double dt);
    // The run ended (clear panel or game-over panel on screen) and nothing more is planned.
    bool finished() const { return finished_; }

  private:
    bool busy() const { return !gesture_.done(); }
    void touch(ls::Vec2 from, ls::Vec2 to, double seconds, double pause);
    void press(const ls::GameObject& button);
    void swipe(int direction);
    bool pressIfShown(const std::string& handler);

    void lobbyStep();
    void stageSelectStep();
    void gameStep();
    void steer();

    ls::Engine* engine_;
    BotKind kind_;
    BotPlan plan_;
    ls::Gesture gesture_;
    double cooldown_ = 0;  // seconds before the next decision
    int gestures_ = 0;
    int levelUpsDone_ = 0;
    int nextDone_ = 0;
    bool stagePicked_ = false;
    bool listOpened_ = false;
    bool finished_ = false;
    std::uint64_t clearSeenFrame_ = 0;
};

}  // namespace app
