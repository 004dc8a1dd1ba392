#pragma once
// What one run earns: points, current and best combo, coins, bonus walls left.
#include "engine/component.hpp"

namespace game {

class InGameManager;

class MapStageData;

class Score : public ls::Behaviour<Score> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    int scorePoint = 0;
    int maxCombo = 1;
    int curCombo = 0;
    int coin = 0;
    int bonusCount = 0;
    MapStageData* stageData = nullptr;

    int MaxCombo() const { return maxCombo; }
    int CurCombo() const { return curCombo; }
    void SetCurCombo(int v) { curCombo = v; }
    int Coin() const { return coin; }
    void SetCoin(int v) { coin = v; }
    int BonusCount() const { return bonusCount; }
    void SetBonusCount(int v) { bonusCount = v; }
    int ScorePoint() const { return scorePoint; }

    void start() override;
    // The best combo trails the current one by the per-frame step (a reader in the same physics step
    // as a break still sees the old best).
    void update() override;
    void ScoreUp(int wallHp, int playerAtk);
    // Pays ClearGold x best combo (at most the 32-bit maximum) into the player's gold.
    void SetCoin();
};

}  // namespace game
