#pragma once
// The player's progression record: level, gold, and what the level gives (hit points, power,
// level-up cost), read from the player design table whenever the level changes.
#include <cstdint>

#include "engine/component.hpp"

namespace game {

class PlayerData;

class PlayerStatData : public ls::Behaviour<PlayerStatData> {
  public:
    int CurLevel() const { return curLevel; }
    void SetCurLevel(int v) { curLevel = v; }
    int MaxLevel() const { return maxLevel; }
    int Gold() const { return gold; }
    void SetGold(int v) { gold = v; }
    int LvUpCost() const { return lvUpCost; }
    int MaxHp() const { return maxHp; }
    // Sets both the maximum and the current hit points.
    void SetMaxHp(int v) { maxHp = currentHp = v; }
    int CurrentHp() const { return currentHp; }
    void SetCurrentHp(int v) { currentHp = v; }
    int Power() const { return power; }

    void start() override;
    void Init();
    void LevelUp();
    // Gold paid in at a clear; saturates at the 32-bit maximum instead of wrapping negative.
    void AddGold(std::int64_t amount);

    int curLevel = 1;
    int maxLevel = 300;
    int gold = 500;
    int lvUpCost = 10;
    int maxHp = 0;
    int currentHp = 0;
    int power = 0;
    PlayerData* playerTable = nullptr;

  private:
    void readRow();
};

}  // namespace game
