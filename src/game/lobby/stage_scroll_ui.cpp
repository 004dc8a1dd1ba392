/*
 * Builds and folds the list of unlocked stages. start records the unfolded size and adds buttons
 * for stage 1 up to the limit; ToggleScrollView then flips scrollViewOn and starts a routine that
 * resizes the list over several frames.
 */
#include "game/lobby/stage_scroll_ui.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/engine.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {
// At least three digits, zero-padded: 7 -> "007", 1000 -> "1000".
std::string threeDigits(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return digits;
}
}  // namespace

std::string StageScrollUI::StageLabel(int stageNum) {
    return "STAGE " + threeDigits(stageNum);
}

void StageScrollUI::start() {
    auto* rect = getComponent<ls::RectTransform>();
    curScrollPos = {rect ? rect->size().x : 0.0f, height};
    scrollRect = getComponent<ls::ScrollView>();
    // Built once: the list shows the stages unlocked when the scene loaded.
    const int limit = recordsOf(context)->mapStageInfo->LimitStageLv();
    // A negative limit would turn into a huge size in the cast, so it counts as zero.
    buttonPrefabs.reserve(static_cast<std::size_t>(std::max(limit, 0)));
    for (int stage = 1; stage <= limit; ++stage) AddStageBtn(stage);
}

void StageScrollUI::AddStageBtn(int stageNum) {
    if (!buttonPrefab || !scrollRect || !scrollRect->content) return;
    ls::GameObject& copy = engine().instantiate(*buttonPrefab, scrollRect->content->transform());
    // Named after its stage so tools and tests can find a stage's button.
    copy.setName("StageButton" + threeDigits(stageNum));
    auto* rect = copy.getComponent<ls::RectTransform>();
    if (auto* text = copy.getComponentInChildren<ls::Text>(true)) text->text = StageLabel(stageNum);
    if (auto* num = copy.getComponent<StageBtnNum>()) num->stageNum = stageNum;
    if (!rect) return;
    buttonPrefabs.push_back(rect);

    // Lays out all buttons again from the top, with y going negative downwards: buttons 100 high
    // and a space of 10 put them at 0, -110 and -220.
    float offset = 0;
    for (auto* button : buttonPrefabs) {
        button->anchoredPosition = {0, -offset};
        offset += button->size().y + space;
    }
}

void StageScrollUI::ToggleScrollView() {
    playSfx(context, "toggleBtn", toggleSound);
    scrollViewOn = !scrollViewOn;
    // Stops a fold still running, or two routines would pull the size towards different targets.
    coRoutine.stop();
    coRoutine = startRoutine(CoScrollOn(scrollViewOn));
}

ls::Routine StageScrollUI::CoScrollOn(bool On) {
    auto* rect = getComponent<ls::RectTransform>();
    if (!rect) co_return;
    float timer = 0;
    ls::Vec2 target = On ? ls::Vec2{rect->size().x, 0} : curScrollPos;
    for (;;) {
        timer += engine().time().deltaTime();
        const float t = std::clamp(timer / kFoldSeconds, 0.0f, 1.0f);
        // Folding keeps whatever width the list has now.
        if (On) target.x = rect->size().x;
        // Takes a share of the distance still left, not of the whole: at one second t is 0.5 and
        // half the rest goes in that frame. From two seconds on t is 1 and the size lands on the
        // target.
        rect->setSize(rect->size() + (target - rect->size()) * t);
        co_await ls::nextFrame();
        // Tested after the resize, so the step with t at 1 has been made.
        if (timer >= kFoldSeconds) break;
    }
}

}  // namespace game
