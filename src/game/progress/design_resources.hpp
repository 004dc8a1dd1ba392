#pragma once
// Reading the shipped design tables: the resource must exist and pass the start-up checks.
#include <string_view>

#include "game/progress/design_table.hpp"

namespace game {

// The resource read and checked by `validate` (which throws DesignTableError). The shipped tables never
// change while the application runs, so a process reads and checks each one once, however many
// engines (sim runs, tests) it starts.
const DesignTable& validatedDesignResource(std::string_view name,
                                           void (*validate)(const DesignTable&, std::string_view));

inline constexpr std::string_view kStageTable = "StageLvDesign";
inline constexpr std::string_view kPlayerTable = "PlayerLvDesign";

}  // namespace game
