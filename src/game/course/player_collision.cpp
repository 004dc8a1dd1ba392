/*
 * Turns a trigger contact of the player into one course rule, picked by the other object's tag: a
 * block fight, an item pickup, a bonus wall, a punch or the finish. The rules act through
 * component pointers gathered in start, which may be null. A block fight compares the player's
 * total power with the block's hit points, settles HP or score, damages the surroundings and
 * starts ObjectManager's routine to remove the wall. A handled contact also goes through report to
 * an optional observer shared by all instances.
 */
#include "game/course/player_collision.hpp"

#include "engine/animator.hpp"
#include "engine/box_collider.hpp"
#include "engine/engine.hpp"
#include "engine/physics_world.hpp"
#include "game/course/collision_points.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/score.hpp"
#include "game/course/wall.hpp"
#include "game/course/wall_stats.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/run/player_effect.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

std::function<void(const PlayerCollision::Contact&)> PlayerCollision::contactObserver;

// Fills in HP, power, combo and score on its own copy of the contact, then hands it over. A
// component that was not found leaves its fields at 0.
void PlayerCollision::report(Contact contact) {
    if (!contactObserver) return;
    if (playerStat) {
        contact.playerHp = playerStat->CurrentHp();
        contact.totalPower = playerStat->TotalPower();
    }
    if (getScore) {
        contact.combo = getScore->CurCombo();
        contact.score = getScore->ScorePoint();
    }
    contactObserver(contact);
}

// Score is looked up on the manager's score object and the HUD through hud; the rest are
// components of the player's own object.
void PlayerCollision::start() {
    playerStat = getComponent<CharactorStats>();
    if (InGameManager* m = InGameManager::instance; m && m->score) getScore = m->score->getComponent<Score>();
    playerAni = getComponent<ls::Animator>();
    playerCtrl = getComponent<PlayerControl>();
    playerEffect = getComponent<PlayerEffect>();
    ingameUI = hud();
}

// Caches the HUD on the first successful lookup. Until then each call tries again, so a UI that
// was not there during start can still be picked up at a later hit.
IngameUI* PlayerCollision::hud() {
    if (ingameUI) return ingameUI;
    InGameManager* m = InGameManager::instance;
    if (!m || !m->ui) return nullptr;
    auto* manager = m->ui->getComponent<InGameUImanager>();
    if (!manager || !manager->ingameUI) return nullptr;
    return ingameUI = manager->ingameUI->getComponent<IngameUI>();
}

void PlayerCollision::sfx(std::string_view name, const ls::AudioClipPtr& clip) {
    // A missing sound manager silences the sound, never the rule around it.
    if (SoundManager* sound = SoundManager::Instance()) sound->SFXPlay(name, clip);
}

// Keeps the tag as a copy, because the item handlers destroy the touched object before the report
// uses it. A tag outside this chain does nothing and is not reported.
void PlayerCollision::onTriggerEnter(ls::Collider& other) {
    // One tag per object, so at most one rule applies; they are tested in this order.
    const std::string tag = other.gameObject().tag();
    if (tag == "ClearFlag") {
        // Reported before finish, so the observer hears of the contact before the state changes to
        // Bonus; the item and bonus wall branches report after acting.
        report({.tag = tag});
        finish();
    } else if (tag == "WallPoint") {
        blockContact(other);
    } else if (tag == "HpItem") {
        healItem(other);
        report({.tag = tag, .item = true});
    } else if (tag == "PowerItem") {
        powerItem(other);
        report({.tag = tag, .item = true});
    } else if (tag == "BigItem") {
        bigItem(other);
        report({.tag = tag, .item = true});
    } else if (tag == "BonusWall") {
        bonusWall(other);
        report({.tag = tag});
    } else if (tag == "Wall") {
        punch();
        report({.tag = tag});
    }
}

void PlayerCollision::finish() {
    if (playerCtrl) playerCtrl->isBigger = false;
    if (InGameManager* m = InGameManager::instance) m->SetGameState(InGameState::Bonus);
}

// The message goes out once per collider, so an object with two colliders in range gets it twice.
// The destroyed check sits inside the loop because an earlier message may have destroyed a later
// collider in the list.
void PlayerCollision::damageAround(float radius, float amount) {
    for (ls::Collider* c : engine().physics().overlapSphere(transform().position(), radius))
        if (!c->destroyed()) c->gameObject().sendMessage("Damage", amount);
}

// The touched collider belongs to one block; its parent is the whole wall, which is what gets
// hidden and removed. Without WallStats on the block or stats on the player the contact is dropped
// unreported.
void PlayerCollision::blockContact(ls::Collider& other) {
    ls::GameObject& block = other.gameObject();
    WallStats* stats = block.getComponent<WallStats>();
    if (!stats || !playerStat) return;
    ls::GameObject* wallObject = block.parent();
    Wall* wall = wallObject ? wallObject->getComponent<Wall>() : nullptr;
    ObjectManager* course = nullptr;
    if (InGameManager* m = InGameManager::instance; m && m->objectManager)
        course = m->objectManager->getComponent<ObjectManager>();

    // Both values are fixed here, before powerInit ends the boost, and serve the comparison, the
    // score and the report. A tie counts as a break: 30 against 30 takes the else branch.
    const int atk = playerStat->TotalPower();
    const int hp = stats->WallHp();
    if (atk < hp) {
        // The shortfall is the damage: 20 power against 50 hit points costs 30 HP.
        playerStat->SetCurrentHp(playerStat->CurrentHp() + (atk - hp));
        if (getScore) getScore->curCombo = 0;
        sfx("DontCrush", dontCrushSound);
        sfx("KnockBack", knockBackSound);
        if (playerStat->CurrentHp() < 1) {
            // The run ends here; the wall stays standing.
            sfx("GameOver", gameOver);
            // With 10 HP and a shortfall of 30 the sum is -20; anything below 1 ends the run and
            // is stored as 0.
            playerStat->SetCurrentHp(0);
            if (InGameManager* m = InGameManager::instance) m->SetGameState(InGameState::GameOver);
        } else {
            // A survived failure still removes the wall, but sends only 1 damage around instead of
            // the 1000 of a break.
            if (playerCtrl) playerCtrl->SetState(PlayerControl::MoveState::KnockBack);
            damageAround(kWallDamageRadius, 1);
            if (wall) wall->DestroyMesh();
            if (course && wallObject) startRoutine(course->wallDestroy(wallObject));
        }
        if (playerEffect) playerEffect->KnockBackEffect();
    } else {
        if (getScore) {
            // Scored with the combo as it was before this hit, so the increment must come after.
            // At combo 0 the combo part is zero, and a 30 hp block adds just 30 points.
            getScore->ScoreUp(hp, atk);
            getScore->curCombo += 1;
        }
        if (IngameUI* ui = hud()) ui->ComboHit();
        sfx("WallCrush", crushSound);
        sfx("Attack", attackSound);
        damageAround(kWallDamageRadius, 1000);
        if (wall) wall->DestroyMesh();
        if (course && wallObject) startRoutine(course->wallDestroy(wallObject));
        if (playerEffect) playerEffect->AttackEffect();
    }
    // A power item's boost is spent on one block, whatever its outcome.
    playerStat->powerInit();
    // Here atk is the power the block met, while totalPower, filled in by report, is read after
    // powerInit.
    report({.tag = "WallPoint", .block = true, .hp = hp, .atk = atk, .broke = atk >= hp});
    // The wall answers one contact: its blocks stop reporting touches.
    if (wall)
        for (CollisionPoints* point : wall->blockPoint)
            if (point)
                if (auto* box = point->gameObject().getComponent<ls::BoxCollider>()) box->setTrigger(false);
}

void PlayerCollision::healItem(ls::Collider& other) {
    if (playerStat) playerStat->SetCurrentHp(playerStat->MaxHp());
    if (playerEffect) playerEffect->HealEffect();
    sfx("HealItem", getHeal);
    engine().destroy(other.gameObject());
}

// An item without ItemAbility stays in place and has no effect. Its power is read before the item
// is destroyed.
void PlayerCollision::powerItem(ls::Collider& other) {
    ItemAbility* ability = other.gameObject().getComponent<ItemAbility>();
    if (!ability) return;
    if (playerStat) playerStat->SetTotalPower(ability->ItemPower());
    if (playerEffect) playerEffect->PowerEffect();
    sfx("PowerItem", getPower);
    engine().destroy(other.gameObject());
}

void PlayerCollision::bigItem(ls::Collider& other) {
    if (playerCtrl) playerCtrl->SetState(PlayerControl::MoveState::Big);
    engine().destroy(other.gameObject());
    // Started on the player's component, since the item itself has just been given up for
    // destruction.
    startRoutine(ReturnSmall());
}

// Passes the touched object itself to the removal routine, where a block contact passes the
// block's parent.
void PlayerCollision::bonusWall(ls::Collider& other) {
    sfx("FinishCrush", finishCrush);
    if (playerAni) playerAni->setTrigger("Punch");
    if (getScore) getScore->bonusCount -= 1;
    damageAround(kBonusDamageRadius, 1000);
    if (InGameManager* m = InGameManager::instance; m && m->objectManager)
        if (auto* course = m->objectManager->getComponent<ObjectManager>())
            startRoutine(course->BonusWallDestroy(&other.gameObject()));
}

void PlayerCollision::punch() {
    if (playerAni) playerAni->setTrigger("Punch");
}

// Clears the big flag after 7 seconds; finish can clear the same flag earlier.
ls::Routine PlayerCollision::ReturnSmall() {
    co_await ls::waitSeconds(kBigSeconds);
    if (playerCtrl) playerCtrl->isBigger = false;
    engine().log().write("False");
}

}  // namespace game
