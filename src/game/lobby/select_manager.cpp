#include "game/lobby/select_manager.hpp"
