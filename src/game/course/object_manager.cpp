/*
 * Builds the course in steps that follow the run's state. start reads the player's position and
 * the stage's counts, then StageInit places floor, background and finish line. ChangeState adds
 * the tutorial wall, the walls and items at Start, and the bonus stage at Bonus. The steps share
 * wallList: WallGenerate fills it, ItemGenerate measures item spots from it, and the removal
 * routines take walls out of it. A template left null is skipped.
 */
#include "game/course/object_manager.hpp"

#include <algorithm>
#include <string>

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_effect.hpp"
#include "game/course/bonus_stage.hpp"
#include "game/course/bonus_wall.hpp"
#include "game/course/course_layout.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/score.hpp"
#include "game/course/wall.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

namespace {

// The values index itemPrefab and the count array in ItemGenerate, so their order must match how
// the templates are stored.
enum ItemKind { kPowerItem = 0, kHealItem = 1, kBigItem = 2 };

constexpr ls::Color kBonusBaseColor{1, 0.43f, 0.05f, 1};
// Used in turn by n % 4, so a fifth bonus wall gets the first colour again.
constexpr ls::Color kBonusWallColors[4] = {
    {1, 0.19607843f, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

}  // namespace

// Without stage data wallCount stays as it was, 0 by default. No layout has 0 walls, so StageInit
// then places just the base pieces.
void ObjectManager::start() {
    if (InGameManager* m = run; m && m->player) startPosZ = m->player->transform().position().z;
    if (GameManager* gm = recordsOf(run); gm && gm->mapStageInfo) {
        const MapStageData& stage = *gm->mapStageInfo;
        wallCount = stage.WallCount();
        // Each pair is the lowest and highest number of items; ItemGenerate draws a count between
        // them.
        ATKItemCount = {stage.atkPackCount[0], stage.atkPackCount[1]};
        HealItemCount = {stage.healPackCount[0], stage.healPackCount[1]};
    }
    wallDistance = kWallDistance;
    StageInit();
}

void ObjectManager::StageInit() {
    ls::Engine& e = engine();
    placedFloor_ = floorObj ? &e.instantiate(*floorObj) : nullptr;
    ls::GameObject* b = backGround ? &e.instantiate(*backGround) : nullptr;
    placedEnd_ = endTrigger ? &e.instantiate(*endTrigger) : nullptr;
    placedBackground_.clear();
    if (b) placedBackground_.push_back(b);

    // A wall count with no row keeps the floor and finish line as their templates have them and
    // adds no background copies.
    const std::size_t row = courseLayoutIndex(wallCount);
    if (row == kCourseLayouts.size()) return;
    const CourseLayout& layout = kCourseLayouts[row];
    if (b) {
        const ls::Vec3 p = b->transform().position();
        // The copies continue from the first segment: a 10-wall course adds three, at 55, 110 and
        // 165 units beyond it.
        for (int i = 1; i <= layout.backgroundCopies; ++i)
            placedBackground_.push_back(
                &e.instantiate(*backGround, {p.x, p.y, p.z + 55.0f * float(i)}, ls::Quat::identity()));
    }
    if (placedFloor_) {
        ls::Vec3 s = placedFloor_->transform().localScale();
        s.z += layout.floorScaleZ;
        placedFloor_->transform().setLocalScale(s);
    }
    // The finish line is a fresh copy, but virCam is the scene's own object, so another StageInit
    // call would move it back a second time.
    for (ls::GameObject* o : {placedEnd_, virCam}) {
        if (!o) continue;
        ls::Vec3 p = o->transform().position();
        p.z += layout.finishOffset;
        o->transform().setPosition(p);
    }
}

void ObjectManager::ChangeState(InGameState state) {
    switch (state) {
        case InGameState::Tutorial:
            if (tutoWallPrefab) tutoWall = &engine().instantiate(*tutoWallPrefab);
            break;
        case InGameState::Start:
            if (tutoWall) {
                engine().destroy(*tutoWall);
                tutoWall = nullptr;
            }
            if (tutoObject) tutoObject->setActive(false);
            // Order matters here: ItemGenerate reads wall positions from wallList, so the walls
            // must be placed first.
            WallGenerate(startPosZ, wallDistance, wallCount);
            ItemGenerate(ATKItemCount, HealItemCount);
            for (ls::GameObject* w : wallList)
                if (Wall* wall = w->getComponent<Wall>()) wall->setMesh();
            break;
        case InGameState::Bonus:
            BonusGenerate();
            break;
        default:
            break;
    }
}

// The first wall stands one distance past startZ: from -100 with distance 20 the walls are at -80,
// -60, -40 and so on. Appending in this order keeps wallList nearest first.
void ObjectManager::WallGenerate(float startZ, int distance, int Count) {
    if (!wallPrefab) return;
    const ls::Vec3 t = wallPrefab->transform().position();
    float offset = 0;
    for (int k = 1; k <= Count; ++k) {
        offset += float(distance);
        wallList.push_back(
            &engine().instantiate(*wallPrefab, {t.x, t.y, startZ + offset}, ls::Quat::identity()));
    }
}

void ObjectManager::ItemGenerate(const std::array<int, 2>& powerItem, const std::array<int, 2>& healItem) {
    ls::Random& rng = engine().random();
    std::vector<ls::Vec3> taken;
    // The upper bound of range is exclusive, so the + 1 lets the table's highest count be drawn.
    int nPower = rng.range(powerItem[0], powerItem[1] + 1);
    int nHeal = rng.range(healItem[0], healItem[1] + 1);
    int nBig = 1;

    // Every wall but the first offers three spots; a pass only ends once its items have found free
    // spots, so a table asking for more items than spots would never finish. Clamp and say so.
    const int spots = std::max(0, 3 * (int(wallList.size()) - 1));
    // Power items get spots first, then heals, then the big item. With 10 walls there are 27
    // spots, so 20 power, 10 heal and 1 big become 20, 7 and 0. With fewer than two walls spots is
    // 0, all counts drop to 0, and the loop below never reads wallList[1].
    if (nPower + nHeal + nBig > spots || nPower < 0 || nHeal < 0) {
        const int p = std::clamp(nPower, 0, spots);
        const int h = std::clamp(nHeal, 0, spots - p);
        const int g = std::clamp(nBig, 0, spots - p - h);
        engine().log().write("ItemGenerate: " + std::to_string(nPower) + " power, " + std::to_string(nHeal) +
                             " heal and 1 big item do not fit " + std::to_string(spots) + " spots; placing " +
                             std::to_string(p) + ", " + std::to_string(h) + ", " + std::to_string(g));
        nPower = p;
        nHeal = h;
        nBig = g;
    }

    const int count[3] = {nPower, nHeal, nBig};
    // All kinds share the taken list, so two items never get the same spot.
    for (int kind = 0; kind < 3; ++kind) {
        int placed = 0;
        if (count[kind] <= 0) continue;
        std::size_t i = 1;
        // Walks the walls from the second one and starts again at the end until every item of this
        // kind is placed. Each visit tries one random lane.
        while (placed < count[kind]) {
            if (i >= wallList.size()) i = 1;
            const int lane = rng.range(-1, 2);
            // The lanes lie at x -3, 0 and 3. The same wall and lane give exactly the same numbers
            // each time, which is why the search in taken can compare positions for equality.
            const ls::Vec3 pos{float(lane) * 3.0f, 1.0f,
                               wallList[i]->transform().position().z - kItemOffsetZ};
            ++i;
            if (std::find(taken.begin(), taken.end(), pos) != taken.end()) continue;
            // Ten of the hundred values, 0 to 9, accept the spot. The many refusals spread the
            // items over the course instead of filling the nearest walls first.
            if (rng.range(0, 100) > 9) continue;
            placeItem(kind, pos);
            taken.push_back(pos);
            // Counts even when placeItem found no template, so a missing template cannot keep the
            // loop running.
            ++placed;
        }
    }
}

// Places one item. Power and heal items also get their aura and have their ItemAbility overwritten
// here, so values set on the template don't last; the big item is placed as it is.
void ObjectManager::placeItem(int kind, ls::Vec3 position) {
    ls::Engine& e = engine();
    ls::GameObject* prefab = itemPrefab[std::size_t(kind)];
    if (!prefab) return;
    switch (kind) {
        case kPowerItem: {
            ls::GameObject& item = e.instantiate(*prefab, position, ls::Quat::identity());
            if (powerAura) {
                ls::GameObject& aura =
                    e.instantiate(*powerAura, item.transform().position(), ls::Quat::identity());
                aura.transform().setParent(&item.transform(), true);
                if (auto* fx = aura.getComponent<ls::ParticleEffect>()) fx->play();
            }
            if (auto* ability = item.getComponent<ItemAbility>()) {
                ability->isHeal = false;
                // PlayerCollision::powerItem hands this value to the player's SetTotalPower on
                // pickup.
                ability->itemPower = 4;
            }
            break;
        }
        case kHealItem: {
            ls::GameObject& item = e.instantiate(*prefab, position, ls::Quat::euler(0, 180, 0));
            if (healAura) {
                ls::GameObject& aura = e.instantiate(*healAura, item.transform(), false);
                if (auto* fx = aura.getComponent<ls::ParticleEffect>()) fx->play();
            }
            if (auto* ability = item.getComponent<ItemAbility>()) {
                ability->isHeal = true;
                ability->itemPower = 0;
            }
            break;
        }
        default:
            e.instantiate(*prefab, position, ls::Quat::identity());
            break;
    }
}

// Uses the same layout row as StageInit, so the bonus stage fits the finish line's position. The
// stage goes where its template stands.
void ObjectManager::BonusGenerate() {
    if (const std::size_t row = courseLayoutIndex(wallCount); row < kCourseLayouts.size()) {
        if (ls::GameObject* prefab = bonusStage[row]) {
            ls::GameObject& stage =
                engine().instantiate(*prefab, prefab->transform().position(), ls::Quat::identity());
            placedBonus_ = &stage;
            if (auto* s = stage.getComponent<BonusStage>()) {
                placedBonusStart_ = s->start;
                if (s->base) s->base->material(0).color = kBonusBaseColor;
            }
            int n = 0;
            for (BonusWall* wall : stage.getComponentsInChildren<BonusWall>()) {
                // Numbers follow the order in which the child walls are returned, starting at 1;
                // placedBonusWalls_ keeps that order too.
                wall->SetPoint(n + 1);
                if (wall->panel) wall->panel->material(0).color = kBonusWallColors[n % 4];
                placedBonusWalls_.push_back(&wall->gameObject());
                ++n;
            }
        }
    }
    // Runs even if no stage was placed. The count starts at the best combo, and each bonus wall
    // hit takes one off.
    if (Score* score = runScore(run)) score->SetBonusCount(score->MaxCombo());
}

// Holds an id rather than a pointer, since the object can be destroyed during the wait.
ls::Routine ObjectManager::destroyAfter(std::uint64_t objectId, double seconds) {
    co_await ls::waitSeconds(seconds);
    // The object may be gone already (a second hit scheduled it twice): look it up by id.
    ls::GameObject* target = engine().findActive([&](ls::GameObject& o) { return o.id() == objectId; });
    if (!target) co_return;
    // One routine serves both kinds of wall, so it clears both lists; the one without the target
    // is unchanged. This comes before destroy so that neither list keeps a pointer to a destroyed
    // object.
    std::erase(wallList, target);
    std::erase(placedBonusWalls_, target);
    engine().destroy(*target);
}

// Reads the id when called, while the pointer is still valid, not when the wait ends.
ls::Routine ObjectManager::wallDestroy(ls::GameObject* wall) {
    return destroyAfter(wall ? wall->id() : 0, 1.0);
}

// Works like wallDestroy, but leaves the hit wall in place for 2.5 seconds instead of one.
ls::Routine ObjectManager::BonusWallDestroy(ls::GameObject* wall) {
    return destroyAfter(wall ? wall->id() : 0, 2.5);
}

}  // namespace game
