/*
 * Supplies the fixed set of four house ad cards, each with a title, a line of text and two
 * colours.
 */
#include "game/ads/house_ad_cards.hpp"

namespace game {

// Builds a new vector on each call, so the caller owns the result. The braces fill each card by
// position, so their order must match the fields of HouseAdCard.
std::vector<ls::ads::HouseAdCard> HouseAdCards() {
    return {
        {"Lane Smash", "Smash walls, grab power-ups!", {0.08f, 0.10f, 0.22f, 1}, {1.00f, 0.55f, 0.10f, 1}},
        {"Go Big!",
         "Grab the big item and break everything for 7 seconds.",
         {0.30f, 0.05f, 0.35f, 1},
         {0.98f, 0.85f, 0.20f, 1}},
        {"Combo Bonus",
         "Keep the combo going: every bonus wall pays out.",
         {0.05f, 0.25f, 0.20f, 1},
         {0.40f, 0.95f, 0.60f, 1}},
        {"Level Up",
         "Spend your gold on levels: more HP, harder punches.",
         {0.35f, 0.08f, 0.08f, 1},
         {0.95f, 0.95f, 0.95f, 1}},
    };
}

}  // namespace game
