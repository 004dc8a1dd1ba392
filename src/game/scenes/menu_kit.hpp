#pragma once
// What the lobby and the stage select screens share: the menu palette, the white cards, the menu canvas
// on its sky, the menu camera and the clip lookup.
#include <string>

#include "engine/audio_clip.hpp"
#include "engine/math.hpp"

namespace ls {
class GameObject;
class Scene;
}  // namespace ls

namespace game::menu {

// Menu palette: a bright sky, white cards, dark ink, and saturated buttons that read at a glance.
inline constexpr ls::Color kSkyTop{0.36f, 0.62f, 0.95f};
inline constexpr ls::Color kSkyBottom{0.55f, 0.78f, 0.98f};
inline constexpr ls::Color kCard{1, 1, 1, 0.97f};
inline constexpr ls::Color kInk{0.13f, 0.16f, 0.27f};
inline constexpr ls::Color kSoftInk{0.40f, 0.45f, 0.58f};
inline constexpr ls::Color kOrange{1, 0.43f, 0.05f};  // the bonus stretch's colour
inline constexpr ls::Color kYellow{1, 217.0f / 255, 0};
inline constexpr ls::Color kBlue{0, 176.0f / 255, 240.0f / 255};
inline constexpr ls::Color kPurple{112.0f / 255, 48.0f / 255, 160.0f / 255};
inline constexpr ls::Color kGreen{0.16f, 0.72f, 0.36f};
inline constexpr ls::Color kSlate{0.36f, 0.42f, 0.56f};
inline constexpr ls::Color kTrack{0.86f, 0.89f, 0.95f};

inline constexpr float kButtonRadius = 28;
inline constexpr float kExplainTextSize = 32;
inline constexpr float kCardRadius = 36;

ls::GameObject& card(ls::GameObject& parent, std::string name, ls::Vec2 position, ls::Vec2 size);
// The menu canvas, on a sky gradient that takes no presses (none over a 3D set).
ls::GameObject& screenCanvas(ls::Scene& scene, bool backdrop = true);
void camera(ls::Scene& scene, bool facingHero = false);
ls::AudioClipPtr clip(const char* name);

}  // namespace game::menu
