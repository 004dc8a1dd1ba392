#pragma once
// The fold-out stage list: one button per unlocked stage in a scroll view, folded and unfolded by a
// toggle button over two seconds.
#include <string>
#include <vector>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class GameObject;
class RectTransform;
class ScrollView;
}  // namespace ls

namespace game {

struct RunContext;

class StageScrollUI : public ls::Behaviour<StageScrollUI> {
  public:
    RunContext* context = nullptr;  // the session (its sound), handed over by the builder
    // Length of a fold or unfold.
    static constexpr float kFoldSeconds = 2.0f;

    bool scrollViewOn = true;  // true: the next toggle unfolds the list
    ls::Vec2 curScrollPos{};   // the unfolded size: the list's width at start, `height`
    ls::RoutineHandle coRoutine;
    float height = 960;  // opened, the list stops short of the title above it
    ls::ScrollView* scrollRect = nullptr;
    float space = 10;
    ls::GameObject* buttonPrefab = nullptr;
    std::vector<ls::RectTransform*> buttonPrefabs;
    ls::AudioClipPtr toggleSound;

    void start() override;
    void AddStageBtn(int stageNum);
    void ToggleScrollView();
    ls::Routine CoScrollOn(bool On);

    // "STAGE " and the number with at least three digits.
    static std::string StageLabel(int stageNum);
};

}  // namespace game
