/*
 * Moves the player along the course, with one step method for each movement state that has work to
 * do in a physics step. The run's state machine steers it through ChangeState, while swipes,
 * timers and distances let the steps change state on their own. SetState enters a state with its
 * speed and side effects; setDirect swaps the states and leaves the speed to the caller. Both keep
 * the state they leave in beforeState, which is what a resume goes back to. curPos and timer are
 * shared between states, so their meaning depends on the state that last wrote them.
 */
#include "game/run/player_control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/rigidbody.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/score.hpp"
#include "game/events/game_events.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/constants.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/run_events.hpp"
#include "game/run/touch.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

namespace {

// At a speed of 10 this angle gives about 5.7 units a second sideways and 8.2 forward, so a lane
// change of 3 units takes about half a second.
constexpr float kLaneTurnDegrees = 35;
constexpr float kBigAnimatorSpeed = 5;
constexpr float kBonusRunSpeed = 16;
constexpr float kFinalWalkSpeed = 5;
constexpr float kFinalWalkLength = 7;
// The final walk aims 7 units ahead and stops once less than 2 remain, so it covers about 5 units,
// roughly a second at its speed of 5.
constexpr float kFinalWalkStop = 2;
constexpr float kBonusReach = 3;
constexpr float kGameOverLift = 0.12f;
constexpr float kScaleDuration = 2;

}  // namespace

const char* toString(PlayerControl::MoveState state) {
    using S = PlayerControl::MoveState;
    // Without a default case a compiler can warn about a new state that has no name here; a value
    // outside the enum falls through to the question mark.
    switch (state) {
        case S::Idle:
            return "Idle";
        case S::Run:
            return "Run";
        case S::SideRun:
            return "SideRun";
        case S::KnockBack:
            return "KnockBack";
        case S::ClearMove:
            return "ClearMove";
        case S::End:
            return "End";
        case S::GameOver:
            return "GameOver";
        case S::Big:
            return "Big";
    }
    return "?";
}

void PlayerControl::notify() {
    emitTo(events, MoveStateChanged{state});
}

// moveSpeed is not touched: each caller sets the speed that fits, before or after the call, or the
// old state's speed would carry on.
void PlayerControl::setDirect(MoveState newState) {
    beforeState = state;
    state = newState;
    notify();
}

// The state comes in by value, so SetState(beforeState) works on resume although the first line
// overwrites beforeState.
void PlayerControl::SetState(MoveState value) {
    beforeState = state;
    state = value;
    switch (value) {
        case MoveState::Idle:
            moveSpeed = 0;
            break;
        case MoveState::Run:
            moveSpeed = RunSpeed;
            break;
        case MoveState::SideRun:
            moveSpeed = RunSpeed;
            // Where the lane change starts: sideRunStep measures the sideways distance from here.
            curPos = transform().position();
            break;
        case MoveState::KnockBack:
            if (playerAni) playerAni->setTrigger(kKnockTrigger);
            moveSpeed = Constants::playerBackSpeed;
            break;
        case MoveState::ClearMove:
            emitTo(events, FinishWalkBegan{});
            moveSpeed = Constants::playerWalkSpeed;
            break;
        case MoveState::End:
            moveSpeed = 0;
            break;
        case MoveState::GameOver:
            if (playerAni) playerAni->setTrigger(kDownTrigger);
            moveSpeed = Constants::playerBackSpeed;
            break;
        case MoveState::Big: {
            moveSpeed = Constants::playerRunSpeed;
            ls::Vec3 p = transform().position();
            // The big state runs down the middle lane facing ahead, so a lane change under way is
            // dropped at once.
            transform().setPosition({0, p.y, p.z});
            transform().setRotation(ls::Quat::identity());
            // Must be true before the next physics step, because bigStep takes false to mean that
            // the big state is over.
            isBigger = true;
            startScale(CoBigger(kScaleDuration));
            if (playerStat) {
                playerStat->power = CharactorStats::kMaxPower;
                playerStat->totalPower = std::min(playerStat->power, CharactorStats::kMaxPower);
            }
            break;
        }
    }
    notify();
}

void PlayerControl::ChangeState(InGameState gameState) {
    switch (gameState) {
        case InGameState::Tutorial:
        case InGameState::Pause:
            // beforeState now holds what the player was doing, for Play to restore. It is one
            // state deep: a second pause before that would replace it with Idle.
            setDirect(MoveState::Idle);
            moveSpeed = 0;
            break;
        case InGameState::Start:
            setDirect(MoveState::Run);
            moveSpeed = RunSpeed;
            break;
        case InGameState::Play:
            // The big state's 7 s may have run out in the frame of the pause, before a step saw it:
            // it ends now rather than starting over with no end.
            if (beforeState == MoveState::Big && !isBigger) {
                endBig();
                // The pause set moveSpeed to 0 and endBig leaves it alone, so without this the
                // player would stand still in Run.
                moveSpeed = Constants::playerRunSpeed;
            } else {
                SetState(beforeState);
            }
            break;
        case InGameState::Bonus:
            if (state == MoveState::Big) {
                // With isBigger false, bigStep makes one last move, starts the shrink and restores
                // the power. Going straight to ClearMove would leave the player big, since bigStep
                // does not run in that state.
                isBigger = false;
                bigStep();
            }
            SetState(MoveState::ClearMove);
            break;
        case InGameState::Clear:
            break;
        case InGameState::GameOver:
            SetState(MoveState::GameOver);
            break;
    }
}

void PlayerControl::start() {
    playerRigid = getComponent<ls::Rigidbody>();
    playerAni = getComponent<ls::Animator>();
    isBonusRun = false;
    moveSpeed = 0;
    beforeState = state;
    // Set without telling the stream: whatever ChangeState did before start, the player waits here
    // with speed 0 for the next state.
    state = MoveState::Idle;
    transform().setPosition({0, 0, -100});
    getScore = runScore(run);
    playerStat = getComponent<CharactorStats>();
    if (GameManager* gm = recordsOf(run); gm && gm->mapStageInfo) {
        const int stage = gm->mapStageInfo->StageLv();
        // Whole-number division adds 1 for each 25 stages, up to 6: stage 24 adds 0, stage 60 adds
        // 2, stage 150 and above add 6. The big state runs without this bonus.
        RunSpeed = Constants::playerRunSpeed + float(std::min(stage / 25, 6));
    }
}

// Speed is in units per second: 10 with a step of 0.02 s asks for 0.2 units along the current
// facing. The request lands in the physics step, so a position read right after the call is still
// the old one.
void PlayerControl::moveForward(float speed) {
    if (!playerRigid) return;
    const float dt = engine().time().fixedDeltaTime();
    playerRigid->movePosition(transform().position() + transform().forward() * (speed * dt));
}

void PlayerControl::moveBackward(float speed) {
    if (!playerRigid) return;
    const float dt = engine().time().fixedDeltaTime();
    playerRigid->movePosition(transform().position() - transform().forward() * (speed * dt));
}

void PlayerControl::fixedUpdate() {
    // Handled apart because the animator gets a fixed speed here in place of moveSpeed.
    if (state == MoveState::Big) {
        if (playerAni) playerAni->setFloat(kSpeedParameter, kBigAnimatorSpeed);
        bigStep();
        return;
    }
    if (playerAni) playerAni->setFloat(kSpeedParameter, moveSpeed);
    switch (state) {
        case MoveState::Run:
            runStep();
            break;
        case MoveState::SideRun:
            sideRunStep();
            break;
        case MoveState::KnockBack:
            knockBackStep();
            break;
        case MoveState::ClearMove:
            clearMoveStep();
            break;
        case MoveState::End:
            endStep();
            break;
        case MoveState::GameOver:
            gameOverStep();
            break;
        case MoveState::Idle:
        case MoveState::Big:
            break;
    }
}

// Swipes are read in this state alone, and Swipe covers just the time since the previous physics
// step, so one completed during a lane change or a knock-back is not made up for later.
void PlayerControl::runStep() {
    moveForward(moveSpeed);
    if (!touchFuc) return;
    const ls::Vec2 swipe = touchFuc->Swipe();
    if (swipe.x == 0 && swipe.y == 0) return;
    engine().log().write("스와이프");
    moveDirect = swipe.x == 1 ? MoveDirection::right : MoveDirection::left;
    SetState(MoveState::SideRun);
}

void PlayerControl::sideRunStep() {
    const float x = transform().position().x;
    // A lane change ends at the outer lane line or after 3 units sideways, whichever comes first.
    // From the middle, a swipe right ends at x = 3; from x = -3 it ends at 0, by the second test.
    // A swipe right at x = 3 ends at once, without a turn.
    const bool over = (moveDirect == MoveDirection::right && (x >= moveToX || x >= curPos.x + moveToX)) ||
                      (moveDirect == MoveDirection::left && (x <= -moveToX || x <= curPos.x - moveToX));
    if (over) {
        // No snap: the character stands where the step past the lane line put it.
        setDirect(MoveState::Run);
        beforeState = MoveState::SideRun;
        moveSpeed = RunSpeed;
        if (playerRigid) playerRigid->moveRotation(ls::Quat::identity());
        return;
    }
    if (moveDirect == MoveDirection::front) return;
    const float yaw = moveDirect == MoveDirection::right ? kLaneTurnDegrees : -kLaneTurnDegrees;
    if (playerRigid) playerRigid->moveRotation(ls::Quat::euler(0, yaw, 0));
    // The turn lands in this physics step, so this move still uses the old facing.
    moveForward(moveSpeed);
}

void PlayerControl::knockBackStep() {
    timer += engine().time().fixedDeltaTime();
    moveBackward(moveSpeed);
    if (timer > 1) {
        ls::Vec3 p = transform().position();
        // A knock-back during a lane change goes back along the turned facing and can stop between
        // lanes, so x goes to the nearest one. The limit is half of the 3-unit lane spacing: 1.4
        // becomes 0, -1.6 becomes -3.
        const float x = std::fabs(p.x) < 1.5f ? 0.0f : (p.x > 0 ? moveToX : -moveToX);
        const ls::Vec3 snapped{x, p.y, p.z};
        transform().setPosition(snapped);
        transform().setRotation(ls::Quat::identity());
        // The backward move requested above would land after the snap and undo it.
        if (playerRigid) {
            playerRigid->movePosition(snapped);
            playerRigid->moveRotation(ls::Quat::identity());
        }
        // Assigned directly, so unlike setDirect this leaves beforeState as it was.
        state = MoveState::Run;
        moveSpeed = RunSpeed;
        // gameOverStep counts with the same timer; a value left over from here would cut the
        // backward move of a later game over short.
        timer = 0;
        notify();
    }
}

void PlayerControl::clearMoveStep() {
    // Until the course generator has placed the bonus stretch, there is nowhere to walk to.
    const ObjectManager* course = run ? run->objGenerateComponent : nullptr;
    const ls::Transform* bonus = course ? course->placedBonusStart() : nullptr;
    if (!bonus) return;
    const ls::Vec3 target = bonus->position();
    const ls::Vec3 pos = transform().position();
    // Measured before this step's move lands, so arrival is noticed one step after the player
    // comes within reach.
    const float d = ls::distance(pos, target);
    if (playerRigid) {
        playerRigid->moveRotation(ls::Quat::identity());
        playerRigid->movePosition(pos + (target - pos).normalized() *
                                            (moveSpeed * engine().time().fixedDeltaTime()));
    }
    if (d <= kBonusReach) {
        moveSpeed = 0;
        setDirect(MoveState::End);
        beforeState = MoveState::ClearMove;
        // The final walk measures from curPos, which the bonus run keeps current. A run whose
        // bonus-wall count is already spent when the finish cut-scene ends never runs, so curPos would
        // still hold the start of its last lane change, possibly far behind, and the walk would never
        // come within reach of its target. Measuring from the bonus stretch's start ends it normally.
        curPos = transform().position();
        emitTo(events, BonusStretchReached{});
        // Lets endStep run on while bonus walls are left, once playerFinishTrigger is set; until
        // then the player stands.
        isBonusRun = true;
    }
}

// One state with three phases: standing until playerFinishTrigger is set, running while bonus
// walls are left, then the final walk. When the count reaches 0, curPos stops being updated, which
// fixes the walk's target. If it kept moving along, the distance would stay near 7 and the walk
// would not end.
void PlayerControl::endStep() {
    InGameManager* m = run;
    if (!m || !m->playerFinishTrigger) return;
    Score* score = runScore(run);
    if (!score) return;
    if (score->BonusCount() <= 0) {
        isBonusRun = false;
    } else if (isBonusRun) {
        moveSpeed = kBonusRunSpeed;
        moveForward(kBonusRunSpeed);
        curPos = transform().position();
        return;
    }
    // The final walk: a few steps past the last bonus wall, then stand for the ending cut-scene.
    const ls::Vec3 target = curPos + ls::Vec3{0, 0, kFinalWalkLength};
    const float d = ls::distance(transform().position(), target);
    if (!finalWalkTold_) {
        finalWalkTold_ = true;
        emitTo(events, FinalWalkBegan{});
    }
    if (d >= kFinalWalkStop) {
        moveSpeed = kFinalWalkSpeed;
        moveForward(kFinalWalkSpeed);
        return;
    }
    moveSpeed = 0;
    emitTo(events, EndingReached{});
    // Leaving End keeps endStep from running again, so this walk sends EndingReached once.
    setDirect(MoveState::Idle);
    beforeState = MoveState::End;
}

void PlayerControl::gameOverStep() {
    timer += engine().time().fixedDeltaTime();
    if (timer > 1) {
        moveSpeed = 0;
        // The lift is added to the stored curPos, not to the current position: this line runs
        // again in each later step and would otherwise raise the player by 0.12 every time.
        transform().setPosition(curPos + ls::Vec3{0, kGameOverLift, 0});
        return;
    }
    moveBackward(moveSpeed);
    curPos = transform().position();
}

void PlayerControl::bigStep() {
    moveForward(moveSpeed);
    if (isBigger) return;
    // moveSpeed stays at the big state's 10 until the next lane change or knock-back.
    endBig();
}

void PlayerControl::startScale(ls::Routine routine) {
    // One scale at a time: a grow still running would fight the shrink and leave the size between.
    scaleRoutine_.stop();
    scaleRoutine_ = startRoutine(std::move(routine));
}

// Used by bigStep and by a resume that finds the big state already over. Power returns to the
// value in playerStatInfo; without those records it stays at the maximum.
void PlayerControl::endBig() {
    state = MoveState::Run;
    startScale(CoSmall(kScaleDuration));
    if (playerStat)
        if (GameManager* gm = recordsOf(run); gm && gm->playerStatInfo)
            playerStat->power = gm->playerStatInfo->Power();
    notify();
}

namespace {
// The coroutine keeps references to the engine and the transform across frames, so both must
// outlive it.
ls::Routine scaleToward(ls::Engine& engine, ls::Transform& t, ls::Vec3 target, float duration) {
    float timer = 0;
    while (timer < duration) {
        const float dt = engine.time().deltaTime();
        timer += dt;
        // Each frame closes a share of the remaining gap. At 60 frames a second k is 0.05, so
        // growing from 1 to 3 over 2 s ends near 2.996, not exactly at 3. The cap keeps a frame
        // longer than a third of a second from overshooting.
        const float k = std::min(1.0f, 3 * dt);
        const ls::Vec3 s = t.localScale();
        t.setLocalScale({ls::lerp(s.x, target.x, k), ls::lerp(s.y, target.y, k), ls::lerp(s.z, target.z, k)});
        co_await ls::nextFrame();
    }
}
}  // namespace

ls::Routine PlayerControl::CoBigger(float duration) {
    return scaleToward(engine(), transform(), {3, 3, 3}, duration);
}

ls::Routine PlayerControl::CoSmall(float duration) {
    return scaleToward(engine(), transform(), {1, 1, 1}, duration);
}

}  // namespace game
