#pragma once
// The wiring of the game's scenes, named once: build indices and scene names, the tags by which
// components find scene objects, the child positions and names they look up, and the character's
// animator parameters. The scene builders set these and the components read them; docs/game.md says
// who sets and who reads each.

namespace game {

inline constexpr int kLobbyScene = 0;
inline constexpr int kStageSelectScene = 1;
inline constexpr int kGameScene = 2;
inline constexpr const char* kLobbySceneName = "LobbyScene";
inline constexpr const char* kStageSelectSceneName = "StageSelectScene";
inline constexpr const char* kGameSceneName = "GameScene";

namespace tags {
inline constexpr const char* kMainCamera = "MainCamera";
inline constexpr const char* kPlayerStat = "PlayerStat";
inline constexpr const char* kWall = "Wall";
inline constexpr const char* kWallPoint = "WallPoint";
inline constexpr const char* kPowerItem = "PowerItem";
inline constexpr const char* kHpItem = "HpItem";
inline constexpr const char* kBigItem = "BigItem";
inline constexpr const char* kClearFlag = "ClearFlag";
inline constexpr const char* kBonusWall = "BonusWall";
}  // namespace tags

// The wall template: children 0 to 2 are the blocks (right, centre, left); the block meshes are
// further children of the wall, named in the same order.
inline constexpr const char* kWallBlockMeshes[3] = {"Original Mesh3", "Original Mesh2", "Original Mesh"};
// The character's animator: the run-cycle speed and the three one-shot triggers.
inline constexpr const char* kSpeedParameter = "Speed";
inline constexpr const char* kPunchTrigger = "Punch";
inline constexpr const char* kKnockTrigger = "Knock";
inline constexpr const char* kDownTrigger = "Down";

}  // namespace game
