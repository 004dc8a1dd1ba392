#pragma once
// Hears the scene for the player; while no enabled listener exists the game is silent.
#include "engine/component.hpp"

namespace ls {

class AudioListener : public Behaviour<AudioListener> {};

}  // namespace ls
