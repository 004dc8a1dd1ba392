/*
 * Plays the player's particle effects in answer to events on the scene's stream. listen ties the
 * events to the small play methods, and an effect that is not set is skipped. The finish aura
 * differs from the rest: when the final walk begins it is destroyed and cannot be lit again.
 */
#include "game/run/player_effect.hpp"

#include "engine/engine.hpp"
#include "engine/particle_effect.hpp"
#include "game/course/course_events.hpp"
#include "game/run/run_events.hpp"

namespace game {

void PlayerEffect::start() {
    for (ls::ParticleEffect* e : {attackEffect, healEffect, powerEffect, knockBackEffect, finishAuraEffect})
        if (e) e->stop();
}

void PlayerEffect::AttackEffect() {
    if (attackEffect) attackEffect->play();
}

void PlayerEffect::HealEffect() {
    if (healEffect) healEffect->play();
}

void PlayerEffect::PowerEffect() {
    if (powerEffect) powerEffect->play();
}

void PlayerEffect::KnockBackEffect() {
    if (knockBackEffect) knockBackEffect->play();
}

void PlayerEffect::FinishAuraEffect() {
    if (finishAuraEffect) finishAuraEffect->play();
}

void PlayerEffect::FinishAuraEffectOff() {
    if (!finishAuraEffect) return;
    finishAuraEffect->stop();
    // The aura lives on a child of its own; never take the player down with it.
    if (&finishAuraEffect->gameObject() == &gameObject())
        engine().destroy(*finishAuraEffect);
    else
        engine().destroy(finishAuraEffect->gameObject());
    // Both aura methods test this pointer, so a later call does nothing instead of touching a
    // destroyed effect.
    finishAuraEffect = nullptr;
}

void PlayerEffect::listen(GameEvents& events) {
    // The callbacks capture this, so the subscriptions are kept in the component and must not
    // outlive it.
    subscriptions_.push_back(events.on<BlockBroken>([this](const BlockBroken&) { AttackEffect(); }));
    subscriptions_.push_back(events.on<BlockFailed>([this](const BlockFailed&) { KnockBackEffect(); }));
    // Other kinds of item play nothing here.
    subscriptions_.push_back(events.on<ItemTaken>([this](const ItemTaken& e) {
        if (e.kind == ItemKind::Hp) HealEffect();
        if (e.kind == ItemKind::Power) PowerEffect();
    }));
    subscriptions_.push_back(
        events.on<FinishWalkBegan>([this](const FinishWalkBegan&) { FinishAuraEffect(); }));
    subscriptions_.push_back(
        events.on<FinalWalkBegan>([this](const FinalWalkBegan&) { FinishAuraEffectOff(); }));
}

// A new effect field needs a line here too, or a copied player would go on playing the original's
// effect.
void PlayerEffect::remapReferences(ls::ReferenceMap& map) {
    map.remap(attackEffect);
    map.remap(healEffect);
    map.remap(powerEffect);
    map.remap(knockBackEffect);
    map.remap(finishAuraEffect);
}

}  // namespace game
