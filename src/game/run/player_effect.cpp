#include "game/run/player_effect.hpp"

#include "engine/engine.hpp"
#include "engine/particle_effect.hpp"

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
    finishAuraEffect = nullptr;
}

void PlayerEffect::remapReferences(ls::ReferenceMap& map) {
    map.remap(attackEffect);
    map.remap(healEffect);
    map.remap(powerEffect);
    map.remap(knockBackEffect);
    map.remap(finishAuraEffect);
}

}  // namespace game
