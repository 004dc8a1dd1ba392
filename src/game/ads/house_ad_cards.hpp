#pragma once
#include <vector>

#include "engine/ads/house_ad_card.hpp"

namespace game {

// The game's own creatives for the house ads, handed to the ad network when the ad service starts.
std::vector<ls::ads::HouseAdCard> HouseAdCards();

}  // namespace game
