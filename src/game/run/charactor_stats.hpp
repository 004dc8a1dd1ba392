#pragma once
// The player's hit points and attack power during one run.
#include <cstdint>

#include "engine/component.hpp"

namespace game {

class InGameManager;

class CharactorStats : public ls::Behaviour<CharactorStats> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    // Every rule that multiplies or raises the attack power in use caps it here.
    static constexpr int kMaxPower = 99999;

    int curLevel = 1;
    int maxHp = 0;
    int currentHp = 0;
    int power = 0;
    int totalPower = 0;

    int CurLevel() const { return curLevel; }
    void SetCurLevel(int v) { curLevel = v; }
    int MaxHp() const { return maxHp; }
    void SetMaxHp(int v) { maxHp = currentHp = v; }
    int CurrentHp() const { return currentHp; }
    void SetCurrentHp(int v) { currentHp = v; }
    int Power() const { return power; }
    int TotalPower() const { return totalPower; }
    // totalPower = min(multiplier * power, 99999), the product in 32-bit signed arithmetic.
    void SetTotalPower(int multiplier);

    void start() override;
    void Init();
    void powerInit() { totalPower = power; }
};

}  // namespace game
