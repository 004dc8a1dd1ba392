#include "game/lobby/lobby.hpp"
