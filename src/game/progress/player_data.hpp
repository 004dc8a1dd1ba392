#pragma once
// Holder of the player level design table ("PlayerLvDesign"), read when the game manager's object is
// created.
#include "engine/component.hpp"
#include "game/progress/design_table.hpp"

namespace game {

class PlayerData : public ls::Behaviour<PlayerData> {
  public:
    DesignTable player_data;

    void awake() override;
    // The row of `level` (from 1), or nullptr.
    const DesignRow* GetPlayerDataLv(int level) const { return player_data.row(level); }
};

}  // namespace game
