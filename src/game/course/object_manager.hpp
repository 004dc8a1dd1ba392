#pragma once
// The course generator: floor, background, finish line and tutorial wall, the walls and items at the
// start, the bonus stretch at the finish, and the timed removal of hit walls and bonus walls.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "game/course/course_layout.hpp"
#include "game/run/in_game_state.hpp"

namespace ls {
class GameObject;
class Transform;
}  // namespace ls

namespace game {

class InGameManager;

class ObjectManager : public ls::Behaviour<ObjectManager>, public IStateChangeable {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    // Runs after PlayerControl's start (-10), which puts the player at z = -100: the course is
    // measured from there whatever the scene's placement of the player.
    static constexpr int kExecutionOrder = 0;
    static constexpr int kWallDistance = 20;
    // Items lie this far in front of their wall.
    static constexpr float kItemOffsetZ = 13;

    // Templates, set when the scene is built.
    ls::GameObject* wallPrefab = nullptr;
    std::array<ls::GameObject*, kCourseLayouts.size()> bonusStage{};  // one per course layout
    ls::GameObject* tutoWallPrefab = nullptr;
    std::array<ls::GameObject*, 3> itemPrefab{};
    ls::GameObject* powerAura = nullptr;
    ls::GameObject* healAura = nullptr;
    ls::GameObject* backGround = nullptr;
    ls::GameObject* floorObj = nullptr;
    ls::GameObject* endTrigger = nullptr;

    ls::GameObject* virCam = nullptr;  // the finish line's virtual camera, set by the builder
    ls::GameObject* tutoWall = nullptr;
    ls::GameObject* tutoObject = nullptr;  // the start spot's marker, hidden at Start; set by the builder
    // Placed walls, nearest first; a wall leaves the list when its removal routine destroys it.
    std::vector<ls::GameObject*> wallList;
    float startPosZ = 0;
    int wallDistance = 0;
    int wallCount = 0;
    std::array<int, 2> ATKItemCount{};
    std::array<int, 2> HealItemCount{};

    void start() override;
    void ChangeState(InGameState state) override;
    void StageInit();
    void WallGenerate(float startPosZ, int wallDistance, int Count);
    void ItemGenerate(const std::array<int, 2>& powerItem, const std::array<int, 2>& healItem);
    void BonusGenerate();
    ls::Routine wallDestroy(ls::GameObject* wall);
    ls::Routine BonusWallDestroy(ls::GameObject* wall);

    // What the last StageInit and BonusGenerate placed (tests and tools read them).
    ls::GameObject* placedFloor() const { return placedFloor_; }
    ls::GameObject* placedEndTrigger() const { return placedEnd_; }
    const std::vector<ls::GameObject*>& placedBackground() const { return placedBackground_; }
    ls::GameObject* placedBonusStage() const { return placedBonus_; }
    // Where the placed bonus stretch starts, and its walls still standing, nearest first.
    ls::Transform* placedBonusStart() const { return placedBonusStart_; }
    const std::vector<ls::GameObject*>& placedBonusWalls() const { return placedBonusWalls_; }

  private:
    ls::Routine destroyAfter(std::uint64_t objectId, double seconds);
    void placeItem(int kind, ls::Vec3 position);

    ls::GameObject* placedFloor_ = nullptr;
    ls::GameObject* placedEnd_ = nullptr;
    std::vector<ls::GameObject*> placedBackground_;
    ls::GameObject* placedBonus_ = nullptr;
    ls::Transform* placedBonusStart_ = nullptr;
    std::vector<ls::GameObject*> placedBonusWalls_;
};

}  // namespace game
