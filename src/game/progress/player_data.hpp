#pragma once
// Holder of the player level design table ("PlayerLvDesign"), read when the game manager's object is
// created.
#include "engine/component.hpp"
#include "game/progress/design_table.hpp"

namespace game {

class PlayerData : public ls::Behaviour<PlayerData> {
  public:
    // The table is read and checked once per process and shared: it never changes while the game runs.
    const DesignTable* player_data = nullptr;

    void awake() override;
};

}  // namespace game
