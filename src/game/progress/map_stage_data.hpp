#pragma once
// The stage progression record: current stage, highest unlocked stage and the current stage's
// parameters from the stage design table.
#include "engine/component.hpp"

namespace game {

class MapData;

class MapStageData : public ls::Behaviour<MapStageData> {
  public:
    int StageLv() const { return stageLv; }
    void SetStageLv(int level);  // makes `level` current and reads its row
    // The one rule for which stage may be played: 1 to the highest unlocked stage.
    bool Playable(int level) const { return level >= 1 && level <= limitStageLv; }
    // Makes `level` current when it may be played; otherwise changes nothing and returns false.
    bool PlayStage(int level);
    void SetStageLvValue(int v) { stageLv = v; }  // the plain property setter
    int MaxStageLv() const { return maxStageLv; }
    int LimitStageLv() const { return limitStageLv; }
    void SetLimitStageLv(int v) { limitStageLv = v; }
    int WallCount() const { return wallCount; }
    int NormalHp() const { return normalHp; }
    int WeakHp() const { return weakHp; }
    int ClearGold() const { return clearGold; }

    void start() override;

    int stageLv = 1;
    int maxStageLv = 300;
    int limitStageLv = 2;
    int wallCount = 0;
    int normalHp = 0;
    int weakHp = 0;
    int atkPackCount[2] = {0, 0};
    int healPackCount[2] = {0, 0};
    int clearGold = 0;
    MapData* mapTable = nullptr;

  private:
    void Init();
};

}  // namespace game
