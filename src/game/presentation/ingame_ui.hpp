#pragma once
// The heads-up display's labels: score, combo (with its fade-in flash) and stage.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "game/events/game_events.hpp"

namespace ls {
class Text;
}

namespace game {

class InGameManager;

class Score;

class IngameUI : public ls::Behaviour<IngameUI> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    ls::Text* scoreText = nullptr;
    ls::Text* comboText = nullptr;
    ls::Text* comboCountText = nullptr;
    ls::Text* stageText = nullptr;
    Score* scoreObj = nullptr;
    ls::Color curColor{1, 217.0f / 255.0f, 0, 1};
    ls::Color clearColor{1, 217.0f / 255.0f, 0, 0};
    ls::RoutineHandle coRoutine;

    void start() override;
    void update() override;
    void ComboHit();
    ls::Routine CoFade(float duration);

    // Subscribes to the game scene's stream, when the scene is built: a broken block flashes the combo.
    void listen(GameEvents& events);

  private:
    Subscription blockBroken_;
};

}  // namespace game
