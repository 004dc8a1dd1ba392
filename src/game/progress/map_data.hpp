#pragma once
// Holder of the stage design table ("StageLvDesign"), read when the game manager's object is created.
#include "engine/component.hpp"
#include "game/progress/design_table.hpp"

namespace game {

class MapData : public ls::Behaviour<MapData> {
  public:
    DesignTable map_data;

    void awake() override;
    const DesignRow* GetMapDataLv(int level) const { return map_data.row(level); }
};

}  // namespace game
