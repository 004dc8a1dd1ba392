#pragma once
// Starting the game on an engine: the scene registry, and a direct start in the game scene for tools
// and tests (what the stage select's start button does, without the lobby).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/ad_settings.hpp"

namespace ls {
class Engine;
}

namespace game {

struct RunContext;

// `context`, the session that the scenes' parts are handed (its stream, its run and its services),
// outlives the engine.
void registerScenes(ls::Engine& engine, RunContext& context);

struct SessionOptions {
    int stage = 1;
    std::optional<int> level;  // applied to the progression record after the save is loaded
    std::optional<int> gold;
    std::optional<bool> tutorial;
    std::uint64_t seed = 1;
    // The ad network of the launch; by default its settings file and environment.
    std::optional<ls::ads::AdSettings> ads;
    std::vector<std::string> adWarnings;  // with `ads`: what the game logs about them
};

// Creates the persistent objects (game manager, sound manager, ad service) as the lobby does, lets the
// records read their rows, applies the options and loads the game scene of `options.stage`. A stage
// above the unlocked limit raises the limit to it. On return the game scene is built and awakened.
void bootIntoGameScene(ls::Engine& engine, RunContext& context, const SessionOptions& options);

// The launch: the persistent objects come with the lobby scene. `ads` as in SessionOptions.
void bootIntoLobby(ls::Engine& engine, RunContext& context, std::uint64_t seed,
                   const std::optional<ls::ads::AdSettingsLoad>& ads = std::nullopt);

}  // namespace game
