/*
 * Turns each trigger contact of the player into one rule, picked by the other object's tag. A rule
 * changes the player's stats, score or movement, emits its own event where it has one, and starts
 * timed work as routines on this component. onTriggerEnter or blockContact then reports the
 * contact with the resulting values. start looks up the components the rules share; the rules test
 * these pointers before using them, so a partly built player still works.
 */
#include "game/course/player_collision.hpp"

#include "engine/animator.hpp"
#include "engine/box_collider.hpp"
#include "engine/engine.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/physics_world.hpp"
#include "game/course/collision_points.hpp"
#include "game/course/course_events.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/score.hpp"
#include "game/course/wall.hpp"
#include "game/course/wall_stats.hpp"
#include "game/events/game_events.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

// Callers fill in what only their rule knows; the player and score values are added here. Those
// with no source keep their defaults of 0.
void PlayerCollision::report(ContactHandled contact) {
    if (!events) return;
    if (playerStat) {
        contact.playerHp = playerStat->CurrentHp();
        contact.totalPower = playerStat->TotalPower();
    }
    if (getScore) {
        contact.combo = getScore->CurCombo();
        contact.score = getScore->ScorePoint();
    }
    events->emit(contact);
}

void PlayerCollision::start() {
    playerStat = getComponent<CharactorStats>();
    getScore = runScore(run);
    playerAni = getComponent<ls::Animator>();
    playerCtrl = getComponent<PlayerControl>();
}

// The tag is held in its own string because the item rules destroy the other object before the
// report needs it.
void PlayerCollision::onTriggerEnter(ls::Collider& other) {
    // One tag per object, so at most one rule applies; they are tested in this order.
    const std::string tag = other.gameObject().tag();
    if (tag == tags::kClearFlag) {
        // Reported before finish, so the event goes out ahead of the change to Bonus.
        report({.tag = tag});
        finish();
    } else if (tag == tags::kWallPoint) {
        blockContact(other);
    } else if (tag == tags::kHpItem) {
        healItem(other);
        report({.tag = tag, .item = true});
    } else if (tag == tags::kPowerItem) {
        powerItem(other);
        report({.tag = tag, .item = true});
    } else if (tag == tags::kBigItem) {
        bigItem(other);
        report({.tag = tag, .item = true});
    } else if (tag == tags::kBonusWall) {
        bonusWall(other);
        report({.tag = tag});
    } else if (tag == tags::kWall) {
        punch();
        report({.tag = tag});
    }
}

void PlayerCollision::finish() {
    if (playerCtrl) playerCtrl->isBigger = false;
    if (InGameManager* m = run) m->SetGameState(InGameState::Bonus);
}

// A message may destroy objects whose colliders come later in the result, hence the destroyed
// test. An object with two colliders in range gets the message twice.
void PlayerCollision::damageAround(float radius, float amount) {
    for (ls::Collider* c : engine().physics().overlapSphere(transform().position(), radius))
        if (!c->destroyed()) c->gameObject().sendMessage(ls::Fracture::kDamageMessage, amount);
}

void PlayerCollision::blockContact(ls::Collider& other) {
    ls::GameObject& block = other.gameObject();
    WallStats* stats = block.getComponent<WallStats>();
    if (!stats || !playerStat) return;
    ls::GameObject* wallObject = block.parent();
    Wall* wall = wallObject ? wallObject->getComponent<Wall>() : nullptr;
    ObjectManager* course = nullptr;
    if (InGameManager* m = run; m && m->objectManager)
        course = m->objectManager->getComponent<ObjectManager>();

    // Both values are taken before anything changes: the score, the events and the report all need
    // the power that hit the block, and powerInit resets it below.
    const int atk = playerStat->TotalPower();
    const int hp = stats->WallHp();
    // Equal power breaks the block. Otherwise the player loses the difference: power 30 against 50
    // hit points takes 100 hp down to 80.
    if (atk < hp) {
        playerStat->SetCurrentHp(playerStat->CurrentHp() + (atk - hp));
        if (getScore) getScore->SetCurCombo(0);
        const bool endsRun = playerStat->CurrentHp() < 1;
        emitTo(events, BlockFailed{.hp = hp, .atk = atk, .endsRun = endsRun});
        // The shortfall can push hp below zero, so it is set to 0 before the GameOver change and
        // the report.
        if (endsRun) {
            // The run ends here; the wall stays standing.
            playerStat->SetCurrentHp(0);
            if (InGameManager* m = run) m->SetGameState(InGameState::GameOver);
        } else {
            if (playerCtrl) playerCtrl->SetState(PlayerControl::MoveState::KnockBack);
            // Must come before the damage, which can break the blocks apart while their labels are
            // still attached to the fracture.
            if (wall) wall->KeepNumbers();
            damageAround(kWallDamageRadius, 1);
            if (wall) wall->DestroyMesh();
            if (course && wallObject) startRoutine(course->wallDestroy(wallObject));
        }
    } else {
        if (getScore) {
            // Scores with the combo from before this block, then raises it. At combo 0, 30 hit
            // points against power 40 add just 30 points, because the combo term is zero.
            getScore->ScoreUp(hp, atk);
            getScore->SetCurCombo(getScore->CurCombo() + 1);
        }
        emitTo(events, BlockBroken{.hp = hp, .atk = atk});
        damageAround(kWallDamageRadius, 1000);
        if (wall) wall->DestroyMesh();
        if (course && wallObject) startRoutine(course->wallDestroy(wallObject));
    }
    // A power item's boost is spent on one block, whatever its outcome.
    playerStat->powerInit();
    // Comes after powerInit, so totalPower shows the reset value while atk keeps the power that
    // was used.
    report({.tag = tags::kWallPoint, .block = true, .hp = hp, .atk = atk, .broke = atk >= hp});
    // The wall answers one contact: its blocks stop reporting touches.
    if (wall)
        for (CollisionPoints* point : wall->blockPoint)
            if (point)
                if (auto* box = point->gameObject().getComponent<ls::BoxCollider>()) box->setTrigger(false);
}

// Heals to full whatever the hp was; the item's ItemAbility isn't consulted.
void PlayerCollision::healItem(ls::Collider& other) {
    if (playerStat) playerStat->SetCurrentHp(playerStat->MaxHp());
    emitTo(events, ItemTaken{ItemKind::Hp});
    engine().destroy(other.gameObject());
}

void PlayerCollision::powerItem(ls::Collider& other) {
    ItemAbility* ability = other.gameObject().getComponent<ItemAbility>();
    // An item without an ItemAbility gives nothing, emits no ItemTaken and stays on the track.
    if (!ability) return;
    if (playerStat) playerStat->SetTotalPower(ability->ItemPower());
    emitTo(events, ItemTaken{ItemKind::Power});
    engine().destroy(other.gameObject());
}

void PlayerCollision::bigItem(ls::Collider& other) {
    if (playerCtrl) playerCtrl->SetState(PlayerControl::MoveState::Big);
    engine().destroy(other.gameObject());
    emitTo(events, ItemTaken{ItemKind::Big});
    startRoutine(ReturnSmall());
}

// The event goes out before bonusCount drops, so a listener reading the count sees the value from
// before this hit.
void PlayerCollision::bonusWall(ls::Collider& other) {
    emitTo(events, BonusWallHit{});
    if (playerAni) playerAni->setTrigger(kPunchTrigger);
    if (getScore) getScore->bonusCount -= 1;
    damageAround(kBonusDamageRadius, 1000);
    if (InGameManager* m = run; m && m->objectManager)
        if (auto* course = m->objectManager->getComponent<ObjectManager>())
            startRoutine(course->BonusWallDestroy(&other.gameObject()));
}

void PlayerCollision::punch() {
    if (playerAni) playerAni->setTrigger(kPunchTrigger);
}

// finish may have cleared isBigger before the wait ends; clearing it again then changes nothing.
ls::Routine PlayerCollision::ReturnSmall() {
    co_await ls::waitSeconds(kBigSeconds);
    if (playerCtrl) playerCtrl->isBigger = false;
    engine().log().write("False");
}

}  // namespace game
