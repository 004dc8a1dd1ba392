#pragma once
// The player's hit points and attack power during one run, and the hit-point bar.
#include <cstdint>

#include "engine/component.hpp"

namespace ls {
class Slider;
class GameObject;
}  // namespace ls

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
    ls::Slider* HpBar = nullptr;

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
    void update() override;
    void Init();
    void powerInit() { totalPower = power; }
};

}  // namespace game
