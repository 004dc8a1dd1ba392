/*
 * Copies the run's score into the clear panel's labels every frame. The score is looked up once in
 * start; without one, update returns before touching a label.
 */
#include "game/presentation/clear_ui.hpp"

#include <string>

#include "engine/ui/text.hpp"
#include "game/course/score.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

ClearUI::Rank ClearUI::RankFor(int maxCombo) {
    constexpr float k = 1.0f / 255.0f;
    // Tested from the highest threshold down, so the order matters: 16 fails the first test and
    // earns the second rank, while 5 falls through to the last.
    if (maxCombo >= 21) return {"PerFect!", {0, 176 * k, 240 * k, 1}};
    if (maxCombo >= 16) return {"Master", {112 * k, 48 * k, 160 * k, 1}};
    if (maxCombo >= 11) return {"Expert", {189 * k, 215 * k, 238 * k, 1}};
    if (maxCombo >= 6) return {"Beginner", {194 * k, 144 * k, 44 * k, 1}};
    return {"Not Bad", {229 * k, 131 * k, 229 * k, 1}};
}

void ClearUI::start() {
    scoreObj = runScore(run);
}

void ClearUI::update() {
    if (!scoreObj) return;
    if (coinText) coinText->text = std::to_string(scoreObj->Coin());
    if (score) score->text = "Score: " + std::to_string(scoreObj->ScorePoint());
    if (maxComboText) maxComboText->text = "Best Combo: x" + std::to_string(scoreObj->MaxCombo());
    // Rewritten each frame, so the notice empties again once the last error does.
    if (saveNotice)
        saveNotice->text = SaveSystem::LastError().empty() ? std::string() : std::string(kSaveFailedNotice);
    if (rankText) {
        const Rank rank = RankFor(scoreObj->MaxCombo());
        rankText->text = std::string(rank.text);
        rankText->color = rank.color;
    }
}

}  // namespace game
