#pragma once
// What the records tell the stream (game/events/game_events.hpp).
#include "game/progress/player_stage_data.hpp"

namespace game {

// A save of this record was handed to the writer (or refused at once, when this session saves
// nothing); SaveSystem::LastError() says how it went once the writer is done.
struct SaveRequested {
    PlayerStageData record;
};

}  // namespace game
