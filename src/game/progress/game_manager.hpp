#pragma once
// The one component that lives for the whole run of the application: progress records, best results
// and the tutorial switch. The volumes are the device's, in the session's preferences.
#include "engine/component.hpp"

namespace game {

class GameEvents;
struct RunContext;
class MapStageData;
class PlayerStatData;

class GameManager : public ls::Behaviour<GameManager> {
  public:
    PlayerStatData* playerStatInfo = nullptr;
    MapStageData* mapStageInfo = nullptr;
    int maxComboInfo = 0;
    int highstScoreInfo = 0;
    int clearStageInfo = 0;
    bool tutorialOn = true;
    // The lobby has told the player what became of a save that could not be used.
    bool saveNoticeSeen = false;
    // The session it enters when it awakens and whose stream hears its saves, handed over when the object
    // is made. Without one (a test's lone records) it is the records all the same.
    RunContext* context = nullptr;
    GameEvents* events = nullptr;

    void awake() override;
    void onDestroy() override;
    void DataLoad();
    void DataSave();
};

}  // namespace game
