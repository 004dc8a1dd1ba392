#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/player_stage_data.hpp"

namespace game {

// The save file is a .NET binary serialization ([MS-NRBF]) of one PlayerStageData object: the format
// the game's saves have always had, so every save a player already has still loads.
inline constexpr std::string_view kSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kSaveClassName = "PlayerStageData";
// Far above any real save (about 250 bytes); anything bigger is not ours.
inline constexpr std::size_t kMaxSaveFileBytes = 64 * 1024;

// Exactly the bytes .NET's BinaryFormatter writes for the record.
std::vector<std::uint8_t> encodeSave(const PlayerStageData& data);

// Reads a file written by any build: ids, the library name, member order and extra primitive members are
// the writer's. Returns nullopt with a one-line reason in `why` on anything it does not understand.
std::optional<PlayerStageData> decodeSave(std::span<const std::uint8_t> bytes, std::string& why);

}  // namespace game
