#pragma once
// The heads-up display's labels: score, combo (with its fade-in flash), stage, and the run's progress bar.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "game/events/game_events.hpp"

namespace ls {
class RectTransform;
class Text;
}  // namespace ls

namespace game {

class InGameManager;

class Score;

// How far a run has got: the walls passed of the stage's walls (each wall is passed by its one contact
// that does not end the run), and the way from the start line to the finish line, 0 to 1, which
// never goes back (a knock-back pushes the runner back, not the run).
struct RunProgress {
    int wallsPassed = 0;
    int wallCount = 0;
    float way = 0;

    // The way in whole percent, rounded down (100 only at the finish line).
    int percent() const;
    // Follows the runner to `z` on a course from `startZ` to the finish line at `finishZ`.
    void reach(float z, float startZ, float finishZ);
};

class IngameUI : public ls::Behaviour<IngameUI> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    ls::Text* scoreText = nullptr;
    ls::Text* comboText = nullptr;
    ls::Text* comboCountText = nullptr;
    ls::Text* stageText = nullptr;
    // The progress bar: its fill (anchored from the left up to the way), the runner's marker on it and
    // the walls passed as a number.
    ls::RectTransform* progressFill = nullptr;
    ls::RectTransform* progressMarker = nullptr;
    ls::Text* progressText = nullptr;
    Score* scoreObj = nullptr;
    ls::Color curColor{1, 217.0f / 255.0f, 0, 1};
    ls::Color clearColor{1, 217.0f / 255.0f, 0, 0};
    ls::RoutineHandle coRoutine;
    RunProgress progress;

    void start() override;
    void update() override;
    void ComboHit();
    // Takes the way and the stage's wall count from the course and shows them on the bar.
    void UpdateProgress();
    ls::Routine CoFade(float duration);

    // Subscribes to the game scene's stream, when the scene is built: a broken block flashes the combo,
    // and every contact that gets the runner through a wall counts it passed.
    void listen(GameEvents& events);

  private:
    Subscription blockBroken_, blockFailed_;
    int shownPassed_ = -1, shownCount_ = -1;  // what the progress number shows
};

}  // namespace game
