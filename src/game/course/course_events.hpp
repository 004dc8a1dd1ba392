#pragma once
// What the course's rules tell the game scene's stream (game/events/game_events.hpp).
#include <string>

namespace game {

// A block gave way to the player's power; the score and the combo have counted it.
struct BlockBroken {
    int hp = 0;
    int atk = 0;
};

// A block stood against the player's power: the player lost hp; `endsRun` when none is left.
struct BlockFailed {
    int hp = 0;
    int atk = 0;
    bool endsRun = false;
};

enum class ItemKind { Hp, Power, Big };

// An item was taken and has done its work.
struct ItemTaken {
    ItemKind kind;
};

// A bonus-stage wall was hit (before it breaks).
struct BonusWallHit {};

// One contact of the player handled by its rule, with the values as they stand after it (the trace).
struct ContactHandled {
    std::string tag;
    bool block = false;  // a block of a wall: hp, atk, broke, combo and score are set
    bool item = false;   // an item: totalPower is set
    int hp = 0;
    int atk = 0;
    bool broke = false;
    int playerHp = 0;
    int combo = 0;
    int score = 0;
    int totalPower = 0;
};

}  // namespace game
