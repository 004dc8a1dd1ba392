#pragma once
// The light and air of a scene: the sky's gradient, the ambient light from sky and ground, the sun's
// colour and the fog. Scene data: the game's builders set it on their scene, the backend draws the
// active scene's; the defaults are a neutral daylight.
#include "engine/math.hpp"

namespace ls {

struct Environment {
    Color skyZenith{0.36f, 0.62f, 0.95f};
    Color skyHorizon{0.86f, 0.93f, 1.0f};
    Color skyAmbient{0.74f, 0.78f, 0.86f};
    Color groundAmbient{0.5f, 0.46f, 0.44f};
    Color sunColor{0.5f, 0.47f, 0.42f};
    float fogStart = 20;        // world units before fog begins
    float fogDensity = 0.015f;  // exp2 density beyond fogStart
};

}  // namespace ls
