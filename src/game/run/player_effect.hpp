#pragma once
// The player's five particle effects, played as the stream tells them.
#include <vector>

#include "engine/component.hpp"
#include "engine/reference_map.hpp"
#include "game/events/game_events.hpp"

namespace ls {
class ParticleEffect;
}

namespace game {

class PlayerEffect : public ls::Behaviour<PlayerEffect> {
  public:
    ls::ParticleEffect* attackEffect = nullptr;
    ls::ParticleEffect* healEffect = nullptr;
    ls::ParticleEffect* powerEffect = nullptr;
    ls::ParticleEffect* knockBackEffect = nullptr;
    ls::ParticleEffect* finishAuraEffect = nullptr;

    void start() override;
    void AttackEffect();
    void HealEffect();
    void PowerEffect();
    void KnockBackEffect();
    void FinishAuraEffect();
    void FinishAuraEffectOff();
    // The effects are children of the player: copies point at their own.
    void remapReferences(ls::ReferenceMap& map) override;

    // Subscribes to the game scene's stream, when the scene is built.
    void listen(GameEvents& events);

  private:
    std::vector<Subscription> subscriptions_;
};

}  // namespace game
