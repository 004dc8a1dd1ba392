#pragma once
// A player made of code: it looks at the game as a player sees it (the course ahead, the buttons on
// screen) and acts only through the engine's input, with the touches a finger makes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gesture.hpp"
#include "engine/math.hpp"
#include "engine/random.hpp"

namespace ls {
class Engine;
class GameObject;
class Text;
}  // namespace ls

namespace game {
struct RunContext;
}

namespace app {

// How well the bot plays: `Idle` never swipes; `Greedy` takes the best lane for every wall (items it
// needs, the strongest block it can break); `Random` takes a uniformly random lane per wall; `Casual`
// takes greedy's lane for three walls in four and one of the other two lanes otherwise.
enum class BotKind { Idle, Greedy, Random, Casual };

// The bot's name on the command line ("idle", "greedy", "random", "casual"), and back.
const char* botName(BotKind kind);
std::optional<BotKind> botKindNamed(const std::string& name);

// The lane the bot chose for one wall when it first saw it as the next wall ahead, and the lane the
// greedy rule favoured at that moment (lanes -1, 0, +1 from left to right on the track's x axis).
struct WallChoice {
    int greedyLane;
    int lane;
};

// What the bot does outside the run: from the lobby, which stage, level-ups, and the clear panel.
struct BotPlan {
    bool fromLobby = false;
    int stage = 1;
    int levelUps = 0;
    // Clears to go on from with the next-stage button (0: stop at the first clear).
    int nextStages = 0;
    // The random and casual bots draw their lanes from this seed (the run's), never from the game's
    // own random source, so the course a seed makes is the same for every bot.
    std::uint64_t seed = 1;
};

class Bot {
  public:
    Bot(ls::Engine& engine, const game::RunContext& context, BotKind kind, BotPlan plan = {});

    // Before each frame of `dt` seconds: may inject what its finger does during that frame.
    void beforeFrame(double dt);
    // The run ended (clear panel or game-over panel on screen) and nothing more is planned.
    bool finished() const { return finished_; }
    // One entry per wall the bot steered for, in course order (empty for the idle bot).
    const std::vector<WallChoice>& choices() const { return choices_; }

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
    int laneFor(int greedyLane);

    ls::Engine* engine_;
    const game::RunContext* context_;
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
    bool pauseSeen_ = false;  // the pause panel is up and the bot waits before it resumes
    ls::Random random_;
    const ls::GameObject* decidedWall_ = nullptr;  // the wall the last choice was made for
    int baseAtk_ = 0;                              // the lowest ATK the HUD showed this run
    std::vector<WallChoice> choices_;
    // The items of each kind on the course, looked up again only when the scene graph changed.
    struct Items {
        std::uint64_t tree = ~std::uint64_t(0);
        std::vector<ls::GameObject*> list;
    };
    std::array<Items, 3> items_;  // big, heal, power

    // A number read off a label, kept with the label's revision: read again only when the words change.
    struct Reading {
        std::uint64_t revision = 0;  // 0: the label's never-assigned empty words, which show no number
        std::optional<int> value;
    };
    std::optional<int> read(const ls::Text* label, std::string_view prefix, Reading& kept);
    Reading atkReading_;
    // The next wall's blocks and their labels, found again only when the scene graph changed.
    struct BlockLabel {
        ls::GameObject* block = nullptr;
        const ls::Text* label = nullptr;
        Reading reading;
    };
    const ls::GameObject* labelsWall_ = nullptr;
    std::uint64_t labelsTree_ = 0;
    std::array<BlockLabel, 3> blockLabels_{};
    std::size_t blockLabelCount_ = 0;
};

}  // namespace app
