// The run and course half of the game scene: the player, the touch reader, the floating stat panel,
// the score, the tagged helpers and the course generator with every template it copies.
//
// Placement. PlayerControl's start runs before ObjectManager's (execution order -10 against 0) and
// puts the player at z = -100; the player also stands there in the scene, so the course is the same
// either way. Walls then stand at -100 + 20k, the last one at 100, 200, 300 or 400 for 10, 15, 20 or
// 25 walls. The finish line's template stands at z = 140 and the course generator moves it by the
// finish offset of kCourseLayouts (0, 76, 201 or 316): it ends up at 140, 216, 341 or 456, behind the
// last wall in every case. Each bonus stretch starts 12 units behind its finish line (152, 228, 353,
// 468), so the walk to it is short.
#include <string>

#include "engine/animator.hpp"
#include "engine/box_collider.hpp"
#include "engine/capsule_collider.hpp"
#include "engine/engine.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_effect.hpp"
#include "engine/rigidbody.hpp"
#include "engine/scene.hpp"
#include "engine/sphere_collider.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/course/bonus_stage.hpp"
#include "game/course/bonus_wall.hpp"
#include "game/course/collision_points.hpp"
#include "game/course/course_layout.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/player_collision.hpp"
#include "game/course/score.hpp"
#include "game/course/wall.hpp"
#include "game/course/wall_stats.hpp"
#include "game/presentation/hp_bar_view.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/run/player_effect.hpp"
#include "game/run/touch.hpp"
#include "game/scenes/game_scene_run_and_course.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/ui_kit.hpp"
#include "game/scenes/world_kit.hpp"
#include "game/sound/player_sounds.hpp"
#include "game/sound/sound_bank.hpp"

namespace game {

namespace {

using ls::Color;
using ls::GameObject;
using ls::Vec3;

constexpr float kPlayerStartZ = -100;
constexpr float kFinishZ = 140;     // the finish line of a 10-wall course
constexpr float kBonusLead = 12;    // from the finish line to the start of the bonus stretch
constexpr float kBonusSpacing = 8;  // wider than the smash radius (5), so one hit shatters one wall
constexpr float kFloorStartZ = -120;
constexpr float kFloorScaleZ = 40;  // one scale unit is 10 units of track
constexpr float kBackgroundZ = -80;

GameObject& buildPlayer(ls::Scene& scene, GameEvents* events) {
    GameObject& player = scene.createObject("Player");
    player.transform().setPosition({0, 0, kPlayerStartZ});
    player.addComponent<ls::Rigidbody>();
    auto& body = player.addComponent<ls::CapsuleCollider>();  // solid: the triggers are on the course
    body.setRadius(0.45f);
    body.setHeight(1.8f);
    body.setCenter({0, 0.9f, 0});
    auto& animator = player.addComponent<ls::Animator>();
    animator.cycleParameter = kSpeedParameter;
    animator.gestures = {{kPunchTrigger, ls::BodyGesture::Strike},
                         {kKnockTrigger, ls::BodyGesture::Stagger},
                         {kDownTrigger, ls::BodyGesture::Fall}};
    player.addComponent<CharactorStats>();
    auto& effects = player.addComponent<PlayerEffect>();
    player.addComponent<PlayerControl>().events = events;
    player.addComponent<PlayerCollision>().events = events;
    auto& sounds = player.addComponent<PlayerSounds>();

    using Shape = ls::ParticleEffect::Shape;
    effects.attackEffect =
        &world::effect(player, "AttackEffect", {1, 0.85f, 0.2f}, Shape::Burst, false, {0, 1, 0.8f});
    effects.healEffect = &world::effect(player, "HealEffect", {0.3f, 1, 0.4f}, Shape::Rising, false);
    effects.powerEffect = &world::effect(player, "PowerEffect", {1, 0.25f, 0.2f}, Shape::Ring, false);
    effects.knockBackEffect =
        &world::effect(player, "KnockBackEffect", {0.9f, 0.9f, 1}, Shape::Burst, false, {0, 1, 0.6f});
    auto& aura =
        world::effect(player, "FinishAuraEffect", {1, 0.9f, 0.4f}, Shape::Rising, true, {0, 0.2f, 0});
    aura.rate = 40;
    effects.finishAuraEffect = &aura;
    for (ls::ParticleEffect* fx : {effects.attackEffect, effects.knockBackEffect}) {
        fx->rate = 24;
        fx->lifetime = 0.35f;
        fx->duration = 0.15f;
        fx->speed = 7;
    }

    world::figure(player);

    const SoundBank& bank = SoundBank::get();
    sounds.crushSound = bank.clip("crush");
    sounds.attackSound = bank.clip("attack");
    sounds.dontCrushSound = bank.clip("dontCrush");
    sounds.knockBackSound = bank.clip("knockBack");
    sounds.getPower = bank.clip("powerUp");
    sounds.getHeal = bank.clip("heal");
    sounds.gameOver = bank.clip("gameOver");
    sounds.finishCrush = bank.clip("finishCrush");
    return player;
}

// The floating stat panel: a small dark card drawn over the 3D view (never into a wall's numbers),
// hung above the runner's head at the HUD's size in every state (InGameUImanager lifts it over the
// big runner's head).
StatPanel buildStatPanel(ls::Scene& scene, GameObject& player) {
    GameObject& panel = scene.createObject("PlayerStat");
    panel.setTag(tags::kPlayerStat);
    panel.transform().setPosition({0, 3.2f, kPlayerStartZ});
    auto& canvas = panel.addComponent<ls::Canvas>();
    canvas.renderMode = ls::Canvas::RenderMode::WorldSpace;
    canvas.overlay = true;
    canvas.referenceResolution = ui::kReferenceResolution;
    canvas.screenMatch = ls::Canvas::ScreenMatch::Expand;
    auto& card = panel.addComponent<ls::RectTransform>();
    card.setSize({196, 104});
    card.pivot = {0.5f, 0};  // the card's bottom edge sits on the point above the head
    auto& backdrop = panel.addComponent<ls::Image>();
    backdrop.color = {0.09f, 0.11f, 0.2f, 1};
    backdrop.cornerRadius = 18;
    backdrop.raycastTarget = false;
    auto text = [&](const char* name, float y, const char* initial, Color color) -> ls::Text& {
        GameObject& o = world::child(panel, name);
        auto& rect = o.addComponent<ls::RectTransform>();
        rect.setSize({180, 34});
        rect.anchoredPosition = {0, y};
        auto& t = o.addComponent<ls::Text>();
        t.text = initial;
        t.fontSize = 28;
        t.color = color;
        t.outline = true;
        return t;
    };
    StatPanel stat{&panel, &text("HpText", 31, "HP: 0", Color::white()),
                   &text("AtkText", 1, "ATK: 0", {1, 0.85f, 0.35f, 1})};
    GameObject& bar = world::child(panel, "HpBar");
    auto& rect = bar.addComponent<ls::RectTransform>();
    rect.setSize({168, 20});
    rect.anchoredPosition = {0, -32};
    auto& back = bar.addComponent<ls::Image>();
    back.color = {0.28f, 0.3f, 0.38f, 1};
    back.cornerRadius = 10;
    back.raycastTarget = false;
    auto& slider = bar.addComponent<ls::Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.interactable = false;
    slider.fillColor = Color{0.3f, 0.9f, 0.35f, 1};
    slider.setValueWithoutNotify(0);
    auto& view = player.addComponent<HpBarView>();
    view.stats = player.getComponent<CharactorStats>();
    view.bar = &slider;
    return stat;
}

GameObject& buildWallTemplate(ls::Scene& scene) {
    GameObject& wall = scene.createTemplate("Wall");
    wall.setTag(tags::kWall);
    wall.addComponent<Wall>();
    // The punch zone, just in front of the blocks.
    auto& zone = world::trigger<ls::BoxCollider>(wall);
    zone.setSize({9, 3, 1});
    zone.setCenter({0, 1.5f, -1.5f});

    const float lanes[3] = {3, 0, -3};  // right, centre, left
    const char* blockNames[3] = {"Block R", "Block C", "Block L"};
    GameObject* blocks[3];
    ls::Text* numbers[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& block = world::child(wall, blockNames[i], {lanes[i], 0, 0});
        block.addComponent<WallStats>();
        block.addComponent<CollisionPoints>();
        auto& box = world::trigger<ls::BoxCollider>(block);
        box.setSize({2.9f, 3, 1});
        box.setCenter({0, 1.5f, 0});
        numbers[i] = &world::label(block, {0, 1.55f, -0.52f}, {280, 240}, "10", 150, Color::white());
        blocks[i] = &block;
    }
    for (int i = 0; i < 3; ++i) {
        auto& renderer = world::mesh(wall, kWallBlockMeshes[i], "block", {lanes[i], 1.5f, 0}, {2.9f, 3, 1},
                                     Color::black());
        auto& fracture = blocks[i]->addComponent<ls::Fracture>();
        fracture.source = &renderer;
        fracture.label = numbers[i];
        fracture.center = {0, 1.5f, 0};
        fracture.extent = {2.9f, 3, 1};
        fracture.pieceCount = 8;
        // A knock-back sends "Damage" of 1: the hit wall breaks apart then too, not only a broken one.
        fracture.breakAmount = 1;
    }
    return wall;
}

// The wall shown behind the tutorial: looks only, so it draws nothing from the random source.
GameObject& buildTutorialWall(ls::Scene& scene) {
    GameObject& wall = scene.createTemplate("TutoWall");
    wall.transform().setPosition({0, 0, kPlayerStartZ + 14});
    const float lanes[3] = {3, 0, -3};
    for (int i = 0; i < 3; ++i) {
        const bool weak = i == 1;
        world::mesh(wall, "Block", "block", {lanes[i], 1.5f, 0}, {2.9f, 3, 1},
                    weak ? Color::white() : Color::black());
    }
    if (scene.engine().input().hasKeys())
        world::label(wall, {0, 1.55f, -0.52f}, {280, 240}, "SWIPE\nor \xE2\x86\x90/\xE2\x86\x92", 56,
                     Color::black());
    else
        world::label(wall, {0, 1.55f, -0.52f}, {280, 240}, "SWIPE", 70, Color::black());
    return wall;
}

GameObject& buildItem(ls::Scene& scene, const char* name, const char* tag, const char* meshName, Color color,
                      float size, bool ability) {
    GameObject& item = scene.createTemplate(name);
    item.setTag(tag);
    item.transform().setPosition({0, 1, 0});
    auto& sphere = world::trigger<ls::SphereCollider>(item);
    sphere.setRadius(0.7f);
    if (ability) item.addComponent<ItemAbility>();
    auto& itemMesh = world::mesh(item, "Mesh", meshName, {}, Vec3::one() * size, color);
    itemMesh.material(0).emission = 0.25f;
    itemMesh.castShadow = true;
    return item;
}

GameObject& buildAura(ls::Scene& scene, const char* name, Color color, ls::ParticleEffect::Shape shape,
                      Vec3 at) {
    GameObject& aura = scene.createTemplate(name);
    aura.transform().setPosition(at);
    auto& fx = aura.addComponent<ls::ParticleEffect>();
    fx.color = color;
    fx.shape = shape;
    fx.looping = true;
    fx.rate = 16;
    fx.radius = 0.8f;
    fx.speed = 1.2f;
    fx.lifetime = 0.9f;
    return aura;
}

GameObject& buildBackground(ls::Scene& scene) {
    GameObject& segment = scene.createTemplate("BackGround");
    segment.transform().setPosition({0, 0, kBackgroundZ});
    const Color tones[4] = {
        {0.80f, 0.87f, 0.95f}, {0.95f, 0.85f, 0.80f}, {0.85f, 0.93f, 0.83f}, {0.93f, 0.88f, 0.95f}};
    const float heights[6] = {9, 14, 7, 12, 16, 8};
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -12.0f : 12.0f;
        for (int k = 0; k < 3; ++k) {
            const int n = side * 3 + k;
            world::mesh(segment, "Building", "building",
                        {x + (k % 2 ? 1.5f : -1.5f) * (side ? 1 : -1), 0, 8.0f + 18.0f * k},
                        {6, heights[n], 12}, tones[n % 4])
                .meshVariants = {"buildingTower", "buildingStep", "buildingHouse"};
        }
    }
    return segment;
}

GameObject& buildFloor(ls::Scene& scene) {
    GameObject& floor = scene.createTemplate("Floor");
    floor.transform().setPosition({0, 0, kFloorStartZ});
    floor.transform().setLocalScale({1, 1, kFloorScaleZ});
    world::track(floor, 5, 10);
    return floor;
}

GameObject& buildFinish(ls::Scene& scene) {
    GameObject& finish = scene.createTemplate("EndTrigger");
    finish.setTag(tags::kClearFlag);
    finish.transform().setPosition({0, 0, kFinishZ});
    auto& box = world::trigger<ls::BoxCollider>(finish);
    box.setSize({12, 4, 1});
    box.setCenter({0, 2, 0});
    world::mesh(finish, "Checker", "checker", {0, 0.005f, 0}, {9, 1, 2}, Color::white());
    world::mesh(finish, "Arch", "arch", {}, {10.5f, 6, 1}, Color::white());
    return finish;
}

GameObject& buildBonusStage(ls::Scene& scene, int walls, float finishOffset, bool reducedMotion) {
    GameObject& stage = scene.createTemplate("BonusStage" + std::to_string(walls));
    stage.transform().setPosition({0, 0, kFinishZ + finishOffset + kBonusLead});
    const float length = kBonusSpacing * float(walls + 1) + 10;
    // The base, coloured by the course generator.
    auto& base =
        world::mesh(stage, "Base", "floor", {0, 0.03f, length * 0.5f - 2}, {10, 1, length}, Color::white());
    for (int k = 0; k < walls; ++k) {
        GameObject& wall =
            world::child(stage, "BonusWall" + std::to_string(k + 1), {0, 0, kBonusSpacing * float(k + 1)});
        wall.setTag(tags::kBonusWall);
        auto& bonusWall = wall.addComponent<BonusWall>();
        auto& box = world::trigger<ls::BoxCollider>(wall);
        box.setSize({9, 3, 0.6f});
        box.setCenter({0, 1.5f, 0});
        ls::Text& mark = world::label(wall, {0, 1.5f, -0.36f}, {400, 200}, "X0", 140, Color::white());
        mark.outline = true;
        world::child(wall, "Pieces");
        world::mesh(wall, "PostL", "cube", {-4.75f, 1.6f, 0}, {0.4f, 3.2f, 0.4f}, {0.95f, 0.95f, 0.95f});
        world::mesh(wall, "PostR", "cube", {4.75f, 1.6f, 0}, {0.4f, 3.2f, 0.4f}, {0.95f, 0.95f, 0.95f});
        auto& panel = world::mesh(wall, "Panel", "bonusWall", {0, 1.5f, 0}, {9, 3, 2}, Color::white());
        auto& fracture = wall.addComponent<ls::Fracture>();
        bonusWall.text = &mark;
        bonusWall.panel = &panel;
        fracture.source = &panel;
        fracture.label = &mark;
        fracture.center = {0, 1.5f, 0};
        fracture.extent = {9, 3, 0.6f};
        fracture.pieceCount = 10;
        if (reducedMotion) fracture.shakeAmplitude = 0;  // a wall it did not break stays still
    }
    auto& bonus = stage.addComponent<BonusStage>();
    bonus.base = &base;
    bonus.start = &world::child(stage, "BonusStart").transform();
    return stage;
}

}  // namespace

RunAndCourse buildRunAndCourse(ls::Scene& scene, InGameManager& manager) {
    // The fog hides the far end of the track.
    ls::Environment& air = scene.environment;
    world::townLight(air);
    air.fogStart = 30;
    air.fogDensity = 0.012f;

    GameObject& touch = scene.createObject("Touch");
    Touch& swipes = touch.addComponent<Touch>();

    manager.player = &buildPlayer(scene, manager.events);
    manager.player->getComponent<PlayerControl>()->touchFuc = &swipes;
    RunAndCourse built;
    built.stat = buildStatPanel(scene, *manager.player);

    GameObject& tuto = scene.createObject("TutoObject");
    // The start spot, under the hero's feet: ahead of them it showed behind the hero's head.
    world::mesh(tuto, "Marker", "disc", {0, 0.02f, kPlayerStartZ}, {1.7f, 1, 1.7f}, {1, 0.85f, 0.2f})
        .material(0)
        .emission = 1;

    FinishCameras& cameras = built.cameras;
    GameObject& virCam = scene.createObject("VirCam");
    for (int i = 0; i < 3; ++i)
        cameras.followers[std::size_t(i)] = &world::child(virCam, "VirtualCamera" + std::to_string(i + 1));

    // The finish's own virtual camera, moved with the finish line by the course generator.
    GameObject& virCam1 = scene.createObject("VirCam1");
    cameras.finish = &virCam1;
    virCam1.transform().setPosition({6, 3.5f, kFinishZ + 10});
    virCam1.transform().setRotation(ls::Quat::euler(12, -145, 0));

    GameObject& score = scene.createObject("Score");
    score.addComponent<Score>();
    manager.score = &score;

    GameObject& course = scene.createObject("ObjectManager");
    auto& om = course.addComponent<ObjectManager>();
    manager.objectManager = &course;
    om.wallPrefab = &buildWallTemplate(scene);
    om.tutoWallPrefab = &buildTutorialWall(scene);
    om.virCam = cameras.finish;
    om.tutoObject = &tuto;
    // Templates are no part of the scene's live objects: their walls are handed the run here, and every
    // copy keeps it.
    for (GameObject* t : {om.wallPrefab, om.tutoWallPrefab})
        if (auto* wall = t->getComponent<Wall>()) wall->run = &manager;
    om.itemPrefab[0] =
        &buildItem(scene, "PowerItem", tags::kPowerItem, "itemPower", {1, 0.25f, 0.2f}, 1.3f, true);
    om.itemPrefab[1] =
        &buildItem(scene, "HpItem", tags::kHpItem, "itemHeal", {0.25f, 0.9f, 0.35f}, 1.3f, true);
    om.itemPrefab[2] = &buildItem(scene, "BigItem", tags::kBigItem, "itemBig", {1, 0.8f, 0.1f}, 1.6f, false);
    om.powerAura =
        &buildAura(scene, "PowerAura", {1, 0.2f, 0.15f}, ls::ParticleEffect::Shape::Ring, {0, 0, 0});
    om.healAura =
        &buildAura(scene, "HealAura", {0.3f, 1, 0.4f}, ls::ParticleEffect::Shape::Rising, {0, -0.9f, 0});
    om.backGround = &buildBackground(scene);
    om.floorObj = &buildFloor(scene);
    om.endTrigger = &buildFinish(scene);
    for (std::size_t i = 0; i < kCourseLayouts.size(); ++i)
        om.bonusStage[i] = &buildBonusStage(scene, kCourseLayouts[i].walls, kCourseLayouts[i].finishOffset,
                                            manager.context && manager.context->preferences.reducedMotion);
    return built;
}

}  // namespace game
