#pragma once
// The clear panel's labels: coins paid out, final score, best combo and the rank it earns.
#include <string_view>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class Text;
}

namespace game {

class InGameManager;

class Score;

class ClearUI : public ls::Behaviour<ClearUI> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    struct Rank {
        std::string_view text;
        ls::Color color;
    };

    ls::Text* coinText = nullptr;
    ls::Text* score = nullptr;
    ls::Text* maxComboText = nullptr;
    ls::Text* rankText = nullptr;
    // Says so when the clear could not be saved (the reason is in the debug log); empty otherwise.
    ls::Text* saveNotice = nullptr;
    Score* scoreObj = nullptr;

    static constexpr std::string_view kSaveFailedNotice = "Progress not saved: see the log";

    // The rank word and its colour for a run's best combo (the only thing the rank depends on).
    static Rank RankFor(int maxCombo);

    void start() override;
    void update() override;
};

}  // namespace game
