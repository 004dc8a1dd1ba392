#include "game/presentation/camera_move.hpp"

#include <algorithm>
#include <cstring>

#include "engine/camera.hpp"
#include "engine/cinema/cinema_brain.hpp"
#include "engine/cinema/cutscene_player.hpp"
#include "engine/engine.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/course/object_manager.hpp"
#include "game/presentation/comfort.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/run/run_events.hpp"

namespace game {

namespace {

ls::CutscenePlayer* cutsceneOf(ls::GameObject* o) {
    return o ? o->getComponent<ls::CutscenePlayer>() : nullptr;
}

void setPlayOnAwake(ls::GameObject* o, bool on) {
    if (auto* player = cutsceneOf(o)) player->playOnAwake = on;
}

// A fraction of the remaining way per frame; a frame of a third of a second or more arrives at once.
float easeFactor(float dt) {
    // A frame of 0.02 s gives 0.06, so a camera 10 units away moves 0.6. The lower bound turns a
    // negative time into no movement.
    return std::min(1.0f, std::max(0.0f, 3.0f * dt));
}

// Stricter than comparing values: 0 and -0 differ, while a NaN matches its own copy. A mismatch
// only costs a recalculation.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// The parent's rotation is part of the check because the same world rotation needs another local
// one once the parent turns. The local rotation is compared too, so a turn made by other code
// since the last call is noticed and overwritten.
void CameraMove::EulerSetter::set(ls::Transform& t, ls::Vec3 d) {
    const ls::Quat parent = t.parent() ? t.parent()->rotation() : ls::Quat::identity();
    if (valid && sameBits(d, degrees) && sameBits(parent, parentRotation)) {
        const ls::Quat local = t.localRotation();
        if (sameBits(local, written)) return;
    }
    t.setRotation(ls::Quat::euler(d));
    degrees = d;
    parentRotation = parent;
    // Read back after the write, so the next comparison is with what the transform really holds.
    written = t.localRotation();
    valid = true;
}

void CameraMove::start() {
    distance = {0, 6, -4.5f};
    baseRotate = {30, 0, 0};
    finishDistance2 = {6, 10, 23};
    finishRotate2 = {38.5f, -155, -3.9f};
    bigDistance = {0, 10, -5.5f};
    vir1Distance = {1, 3.3f, 3.3f};
    vir2Distance = {5.8f, 5.5f, 5.9f};
    vir3Distance = {5.6f, 7.3f, 13};
    vir1Rotate = {32, -166, -6};
    vir2Rotate = {38.5f, -135, -3.9f};
    vir3Rotate = {38.5f, -155, -3.9f};

    if (run && run->player) target = &run->player->transform();

    // The rig alone places the camera until a cut-scene asks for the blend controller.
    if (auto* brain = getComponent<ls::CinemaBrain>()) brain->setEnabled(false);

    for (ls::GameObject* line : {timeLine, timeLine2}) {
        if (!line) continue;
        setPlayOnAwake(line, false);
        line->setActive(false);
    }
}

// In the Ending state neither mover runs, so the rig leaves the camera and the virtual cameras
// alone, while the stat object still follows the player.
void CameraMove::lateUpdate() {
    if (!target) return;
    if (cameraState == State::InLoad)
        InLoadMove();
    else if (cameraState == State::FinishLoad)
        FinishLoadMove();
    if (statsPos) statsPos->setPosition(target->position() + ls::Vec3{0, 1, -0.5f});
}

void CameraMove::InLoadMove() {
    const ls::Vec3 player = target->position();
    // The player lives as long as the scene: its movement is looked up once.
    if (!targetControl_) targetControl_ = target->gameObject().getComponent<PlayerControl>();
    PlayerControl* control = targetControl_;
    if (control && control->isBigger) {
        const ls::Vec3 p = transform().position();
        const ls::Vec3 goal = player + bigDistance;
        // With the player at the origin and the camera at height 6, a 0.02 s frame lifts it by
        // 0.06 of the 4 units to go, to 6.24.
        transform().setPosition(p + (goal - p) * easeFactor(engine().time().deltaTime()));
    } else {
        // No easing: the return from the big size snaps back in one frame.
        transform().setPosition(player + distance);
    }
    baseSetter_.set(transform(), baseRotate);
    // Done during the run as well, so the virtual cameras already stand around the player when a
    // cut-scene begins.
    VirCamMove();
}

void CameraMove::FinishLoadMove() {
    const float dt = engine().time().deltaTime();
    const ls::Vec3 p = transform().position();
    const ls::Vec3 goal = target->position() + finishDistance2;
    transform().setPosition(p + (goal - p) * easeFactor(dt));
    transform().setRotation(ls::slerp(transform().rotation(), finishRotation_.of(finishRotate2), 3.0f * dt));
    VirCamMove();
}

void CameraMove::VirCamMove() {
    const ls::Vec3 player = target->position();
    const ls::Vec3* offsets[3] = {&vir1Distance, &vir2Distance, &vir3Distance};
    const ls::Vec3* rotations[3] = {&vir1Rotate, &vir2Rotate, &vir3Rotate};
    for (int k = 0; k < 3 && k < int(virtualCam.size()); ++k) {
        if (!virtualCam[k]) continue;
        virtualCam[k]->setPosition(player + *offsets[k]);
        virSetter_[k].set(*virtualCam[k], *rotations[k]);
    }
}

void CameraMove::listen(GameEvents& events) {
    subscriptions_.push_back(
        events.on<FinishWalkBegan>([this](const FinishWalkBegan&) { SetCameraState(State::FinishLoad); }));
    subscriptions_.push_back(
        events.on<EndingReached>([this](const EndingReached&) { SetCameraState(State::Ending); }));
}

void CameraMove::SetCameraState(State value) {
    cameraState = value;
    ls::GameObject* line = value == State::FinishLoad ? timeLine
                           : value == State::Ending   ? timeLine2
                                                      : nullptr;
    if (!line) return;
    if (auto* brain = getComponent<ls::CinemaBrain>()) brain->setEnabled(true);
    line->setActive(true);
    if (auto* player = cutsceneOf(line)) {
        // Reduced motion: each shot cuts to its camera instead of sweeping there. The shots keep their
        // lengths, so the finish runs on the same clock.
        if (preferencesOf(run).reducedMotion)
            for (ls::CutsceneShot& shot : player->shots) shot.blend = 0;
        player->playOnAwake = true;
        player->play();
    }
}

void CameraMove::CineStop() {
    // From here on the rig's finish placement is the one in effect.
    if (auto* brain = getComponent<ls::CinemaBrain>()) brain->setEnabled(false);
    if (timeLine) {
        setPlayOnAwake(timeLine, false);
        timeLine->setActive(false);
    }
    if (run) run->playerFinishTrigger = true;
}

void CameraMove::CineStop2() {
    // The blend controller stays on: the camera holds the ending's last shot under the clear panel.
    if (timeLine2) {
        setPlayOnAwake(timeLine2, false);
        timeLine2->setActive(false);
    }
    if (run) run->SetGameState(InGameState::Clear);
}

namespace {

// A bonus wall's pieces around its position: the panel and posts 5 to each side and 3.2 high, the
// label just in front of the panel.
constexpr ls::Vec3 kWallLow{-5, 0, -0.4f}, kWallHigh{5, 3.2f, 0.3f};

bool near(ls::Vec3 camera, ls::Vec3 wall, float margin) {
    const ls::Vec3 d = camera - wall;
    return d.x > kWallLow.x - margin && d.x < kWallHigh.x + margin && d.y > kWallLow.y - margin &&
           d.y < kWallHigh.y + margin && d.z > kWallLow.z - margin && d.z < kWallHigh.z + margin;
}

}  // namespace

void FinishClearance::show(Hidden& h) {
    // Only what is still the wall's: a shattered wall's panel and label stay as the break left them.
    ls::GameObject* wall = engine().findActive([&](ls::GameObject& o) { return o.id() == h.wall; });
    const ls::Fracture* fracture = wall ? wall->getComponent<ls::Fracture>() : nullptr;
    if (!wall || (fracture && fracture->broken())) return;
    for (ls::Component* part : h.parts) part->setEnabled(true);
}

void FinishClearance::lateUpdate() {
    const auto* rig = getComponent<CameraMove>();
    if (!rig || rig->CameraState() == CameraMove::State::InLoad) {
        if (hidden_.empty()) return;  // the bonus stretch is only there from the finish on
    }
    const auto* lens = getComponent<ls::Camera>();
    const ls::Vec3 camera = transform().position() + (lens ? lens->viewOffset : ls::Vec3{});
    static const std::vector<ls::GameObject*> kNone;
    const ObjectManager* course = run ? run->objGenerateComponent : nullptr;
    const std::vector<ls::GameObject*>& walls = course ? course->placedBonusWalls() : kNone;
    // Walls the camera has moved away from (or that are gone) are drawn again.
    std::erase_if(hidden_, [&](Hidden& h) {
        const auto it = std::find_if(walls.begin(), walls.end(),
                                     [&](const ls::GameObject* w) { return w->id() == h.wall; });
        if (it != walls.end() && near(camera, (*it)->transform().position(), kClearance)) return false;
        show(h);
        return true;
    });
    for (ls::GameObject* wall : walls) {
        if (!near(camera, wall->transform().position(), kClearance)) continue;
        if (std::any_of(hidden_.begin(), hidden_.end(),
                        [&](const Hidden& h) { return h.wall == wall->id(); }))
            continue;
        if (const auto* fracture = wall->getComponent<ls::Fracture>(); fracture && fracture->broken())
            continue;
        Hidden h{wall->id(), {}};
        for (ls::MeshRenderer* r : wall->getComponentsInChildren<ls::MeshRenderer>())
            if (r->enabled()) h.parts.push_back(r);
        for (ls::Text* t : wall->getComponentsInChildren<ls::Text>())
            if (t->enabled()) h.parts.push_back(t);
        for (ls::Component* part : h.parts) part->setEnabled(false);
        hidden_.push_back(std::move(h));
    }
}

}  // namespace game
