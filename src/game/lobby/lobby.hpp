#pragma once
// Marks the lobby scene; it has no behaviour.
#include "engine/component.hpp"

namespace game {

class Lobby : public ls::Behaviour<Lobby> {};

}  // namespace game
