#pragma once
// Holder of the stage design table ("StageLvDesign"), read when the game manager's object is created.
#include "engine/component.hpp"
#include "game/progress/design_table.hpp"

namespace game {

class MapData : public ls::Behaviour<MapData> {
  public:
    // The table is read and checked once per process and shared: it never changes while the game runs.
    const DesignTable* map_data = nullptr;

    void awake() override;
};

}  // namespace game
