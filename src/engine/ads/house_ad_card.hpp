#pragma once
#include <array>
#include <string>

namespace ls::ads {

// One creative of the house inventory: what the backend draws full-screen.
struct HouseAdCard {
    std::string title;
    std::string text;
    // RGBA, 0..1.
    std::array<float, 4> background{};
    std::array<float, 4> accent{};
};

}  // namespace ls::ads
