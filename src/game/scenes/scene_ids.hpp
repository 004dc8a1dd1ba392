#pragma once
// Build indices and names of the game's scenes.

namespace game {

inline constexpr int kLobbyScene = 0;
inline constexpr int kStageSelectScene = 1;
inline constexpr int kGameScene = 2;
inline constexpr const char* kLobbySceneName = "LobbyScene";
inline constexpr const char* kStageSelectSceneName = "StageSelectScene";
inline constexpr const char* kGameSceneName = "GameScene";

}  // namespace game
