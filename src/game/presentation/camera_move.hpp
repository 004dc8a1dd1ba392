#pragma once
// The camera rig: follows the player, eases out while the player is big, and stages the finish with
// two cut-scenes on the virtual cameras (cutting from shot to shot under reduced motion).
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "game/events/game_events.hpp"

namespace ls {
class GameObject;
class Transform;
}  // namespace ls

namespace game {

class InGameManager;

class PlayerControl;

class CameraMove : public ls::Behaviour<CameraMove> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    enum class State { InLoad = 0, FinishLoad = 1, Ending = 2 };

    ls::Transform* target = nullptr;
    ls::Vec3 distance;
    ls::Vec3 baseRotate;
    ls::Vec3 finishDistance2;
    ls::Vec3 finishRotate2;
    ls::Vec3 bigDistance;
    ls::Transform* statsPos = nullptr;
    ls::GameObject* timeLine = nullptr;
    ls::GameObject* timeLine2 = nullptr;
    std::vector<ls::Transform*> virtualCam;  // the three that follow the player, set by the builder
    ls::Vec3 vir1Distance, vir2Distance, vir3Distance;
    ls::Vec3 vir1Rotate, vir2Rotate, vir3Rotate;

    State CameraState() const { return cameraState; }
    void SetCameraState(State value);

    void start() override;
    void lateUpdate() override;
    void InLoadMove();
    void FinishLoadMove();
    void VirCamMove();
    void CineStop();
    void CineStop2();

    // Subscribes to the game scene's stream, when the scene is built: the finish walk and the ending
    // start their cut-scenes.
    void listen(GameEvents& events);

  private:
    std::vector<Subscription> subscriptions_;
    // Quat::euler of an angle triple that seldom changes, worked out again only when its bits do.
    struct EulerCache {
        ls::Vec3 degrees{std::numeric_limits<float>::quiet_NaN(), 0, 0};
        ls::Quat rotation = ls::Quat::identity();
        ls::Quat of(ls::Vec3 d) {
            if (std::memcmp(&d, &degrees, sizeof d) != 0) {
                degrees = d;
                rotation = ls::Quat::euler(d);
            }
            return rotation;
        }
    };
    // Sets a transform's world rotation to Quat::euler(degrees), skipping the work when the angles,
    // the parent's world rotation and the transform's local rotation are bit for bit those of the
    // last call: the result would be the same local rotation. The rig moves the transform just
    // before, so it is marked changed either way.
    struct EulerSetter {
        ls::Vec3 degrees;
        ls::Quat parentRotation, written;
        bool valid = false;
        void set(ls::Transform& t, ls::Vec3 d);
    };
    EulerCache finishRotation_;
    EulerSetter baseSetter_, virSetter_[3];
    PlayerControl* targetControl_ = nullptr;
    State cameraState = State::InLoad;
};

class VirtualCamMove : public ls::Behaviour<VirtualCamMove> {};

// Keeps the drawn view clear of the bonus walls it comes too close to. The ending's last shot stands a
// little ahead of the runner, and a runner that stopped short of a wall has that wall right at the
// camera: its near side cut away by the near plane, its far side and label showing through in pieces.
// While the drawn camera (the placement plus the lens's view offset) is within kClearance of a wall
// still standing, that wall's meshes and label are not drawn. Looks only: colliders stay as they are.
class FinishClearance : public ls::Behaviour<FinishClearance> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine (its course generator), handed over
    // After the blend controller has placed the camera.
    static constexpr int kExecutionOrder = 1001;
    static constexpr float kClearance = 1.0f;  // world units beyond the wall's own extent

    void lateUpdate() override;
    // The walls hidden now, for tests.
    int hiddenWalls() const { return int(hidden_.size()); }

  private:
    struct Hidden {
        std::uint64_t wall;
        std::vector<ls::Component*> parts;  // what this hid, and shows again
    };
    void show(Hidden& h);
    std::vector<Hidden> hidden_;
};

}  // namespace game
