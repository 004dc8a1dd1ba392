#include "game/course/wall_stats.hpp"
