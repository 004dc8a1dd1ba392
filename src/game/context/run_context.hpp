#pragma once
// What a session of the game hands to the components it builds, in place of class-wide instances: the
// event stream, the game scene's state machine while one is loaded, and the objects that live for the
// whole session (records and design tables, sound, ads). The application owns it and it outlives the
// engine; each service enters it when it awakens and leaves when it goes, so a second copy (the lobby
// builds them again each time it loads) finds its place taken and removes itself.
#include "game/context/preferences.hpp"
#include "game/events/game_events.hpp"

namespace game {

class AdManager;
class GameManager;
class InGameManager;
class SoundManager;

struct RunContext {
    RunContext() = default;
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    GameEvents events;
    Preferences preferences;       // filled in by the application before the first scene
    InGameManager* run = nullptr;  // the game scene's state machine, from its awake to its destruction
    GameManager* records = nullptr;
    SoundManager* sound = nullptr;
    AdManager* ads = nullptr;
};

// The session's records (progress, design tables, settings), or nullptr without a session.
inline GameManager* recordsOf(const RunContext* context) {
    return context ? context->records : nullptr;
}

}  // namespace game
