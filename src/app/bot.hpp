#pragma once
// A player made of code: it looks at the game as a player sees it (the course ahead, the buttons on
// screen) and acts only through the engine's input, with the touches a finger makes.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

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

    // Before each frame: may inject touches for this frame.
    void beforeFrame(double dt);
    // The run ended (clear panel or game-over panel on screen) and nothing more is planned.
    bool finished() const { return finished_; }

  private:
    struct Step {
        int waitFrames;  // frames to run before this event (0: this frame)
        enum Kind { Down, Move, Up } kind;
        ls::Vec2 position;
        bool needsPhysics;  // only in a frame that runs a physics step (the swipe reader lives there)
    };

    bool busy() const { return !gesture_.empty(); }
    void playGesture(double dt);
    void press(const ls::GameObject& button);
    void swipe(int direction);
    ls::GameObject* findButton(const std::string& handler) const;
    bool pressIfShown(const std::string& handler);

    void lobbyStep();
    void stageSelectStep();
    void gameStep();
    void steer();

    ls::Engine* engine_;
    BotKind kind_;
    BotPlan plan_;
    std::deque<Step> gesture_;
    int cooldown_ = 0;
    int levelUpsDone_ = 0;
    int nextDone_ = 0;
    bool stagePicked_ = false;
    bool listOpened_ = false;
    bool finished_ = false;
    std::uint64_t clearSeenFrame_ = 0;
};

}  // namespace app
