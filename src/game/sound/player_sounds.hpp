#pragma once
// The sounds of the player's contacts and of the finish, played as the stream tells them.
#include <string_view>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"
#include "game/events/game_events.hpp"

namespace game {

struct RunContext;

class PlayerSounds : public ls::Behaviour<PlayerSounds> {
  public:
    RunContext* context = nullptr;  // the session (its sound), handed over by the builder
    ls::AudioClipPtr crushSound;
    ls::AudioClipPtr attackSound;
    ls::AudioClipPtr dontCrushSound;
    ls::AudioClipPtr knockBackSound;
    ls::AudioClipPtr getPower;
    ls::AudioClipPtr getHeal;
    ls::AudioClipPtr gameOver;
    ls::AudioClipPtr finishCrush;

    // Subscribes to the game scene's stream, when the scene is built.
    void listen(GameEvents& events);

  private:
    void sfx(std::string_view name, const ls::AudioClipPtr& clip);
    std::vector<Subscription> subscriptions_;
};

}  // namespace game
