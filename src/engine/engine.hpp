#pragma once
// The headless engine: objects and scenes, the frame loop, time, routines, physics, input, UI state
// and the services the game reaches through it. One engine per thread is "current" for the game's
// class-wide helpers (Engine::current()).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/main_thread_queue.hpp"
#include "engine/random.hpp"
#include "engine/reference_map.hpp"
#include "engine/routine.hpp"
#include "engine/routine_handle.hpp"
#include "engine/scene.hpp"
#include "engine/time.hpp"

namespace ls {

class PhysicsWorld;
class UiSystem;

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code on this thread talks to (the most recently constructed one).
    static Engine& current();
    static bool hasCurrent();

    Time& time() { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    // Scenes.
    void registerScene(int buildIndex, std::string name, SceneBuilder builder);
    // Loads at the end of the current frame: the old scene's objects are destroyed (except those
    // that survive loads), the new scene is built and awakened, then the scene-loaded observers run.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    // Loads at once, outside the frame loop (application start, tests).
    void loadSceneNow(int buildIndex);
    Scene* activeScene() const { return activeScene_.get(); }
    int addSceneLoadedObserver(std::function<void(Scene&)> observer);
    void removeSceneLoadedObserver(int id);
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    // Objects.
    // A new object: a child of `parent` (of its scene, or of its template), else a root of the active
    // scene. Objects made while a scene is being built are awakened with that scene.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
    // A copy under `parent`; with worldPositionStays=false the original's local placement is kept.
    GameObject& instantiate(const GameObject& original, Transform& parent, bool worldPositionStays = false);
    // Hooks stop at once; the object is removed at the end of the frame, with its subtree.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // After `seconds` of scaled game time.
    void destroy(GameObject& object, double seconds);
    void dontDestroyOnLoad(GameObject& object);

    // Lookups over active objects (persistent ones first, then the active scene), hierarchy order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The same into `out` (its old contents replaced), for callers that look every frame.
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        findActive([&](GameObject& o) { return (found = o.getComponent<T>()) != nullptr; });
        return found;
    }
    void forEachActive(const std::function<void(GameObject&)>& visit) const;
    // The first object forEachActive would visit that `match` accepts, or nullptr; the walk stops
    // there.
    template <class Match>
    GameObject* findActive(Match&& match) const {
        for (auto* scene : {persistentScene_.get(), activeScene_.get()})
            for (auto& root : scene->roots_)
                if (GameObject* o = findInTree(*root, match)) return o;
        return nullptr;
    }
    // Every live object: persistent roots first, then the active scene's, depth-first.
    void forEachObject(const std::function<void(GameObject&)>& visit) const;
    // Changes whenever an object or a component is made or destroyed, an object moves to another
    // parent, gets another tag or is switched on or off: while it stays the same, whatever a reader
    // found in the scene graph (a component in an object's subtree, a child, the objects with a tag)
    // is still there and unchanged.
    std::uint64_t treeRevision() const { return treeRevision_; }

    // Frame loop.
    void runFrame(double dt);
    // Called at step 7 of each frame (the backend draws here).
    void setRenderCallback(std::function<void()> render) { render_ = std::move(render); }
    // Called first in each frame (step 0), before the frame clock moves (the ad service advances the
    // ad network's clock here).
    int addFrameBeginCallback(std::function<void()> callback);
    void removeFrameBeginCallback(int id);
    // Physics steps the next frame of `dt` seconds would run at the current time scale.
    int physicsStepsFor(double dt) const;

    // Routines (normally through Component::startRoutine).
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(std::uint64_t id);
    bool routineRunning(std::uint64_t id) const;
    std::size_t routineCount() const;

  private:
    // Notifications from objects, components, transforms and the UI (the friends below).
    void onComponentAttached(Component& component);
    void onActiveChanged(GameObject& object);
    void onComponentEnabledChanged(Component& component);
    void onHierarchyChanged() {
        orderDirty_ = true;
        ++treeRevision_;
    }
    // A new object that comes last in the order: a root of the active scene, or a child of an object
    // made since the order was last brought up to date.
    void onObjectAppended() {
        appendsPending_ = true;
        ++treeRevision_;
    }
    bool madeSinceOrder(const GameObject& o) const { return o.id_ > orderBaseId_; }
    // Brings the hierarchy order (GameObject::hierarchyIndex) up to date.
    void refreshOrder() {
        if (orderDirty_ || appendsPending_ || removalsPending_) rebuildOrder();
    }
    void reparent(GameObject& object, GameObject* newParent, bool worldPositionStays);
    void retag(GameObject& object, const std::string& from, const std::string& to);

    // What a frame of `dt` seconds means for the clocks: the one place the time scale is applied.
    struct FrameClock {
        double unscaled = 0;  // dt clamped to Time::kMaxFrameTime
        double scaled = 0;    // unscaled times the time scale
        int physicsSteps = 0;
    };
    FrameClock frameClock(double dt) const;

    struct RoutineSlot;
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct DelayedDestroy {
        GameObject* object;
        std::uint64_t id;
        double due;
    };

    void runStarts();
    void runPass(std::uint32_t hook);
    void runRoutines();
    // Frees the routines that were stopped or have ended.
    void reapRoutines();
    void endOfFrame();
    void rebuildOrder();
    void sortByPassOrder(std::vector<Component*>& components);
    void awakenTree(GameObject& root);
    void awakenComponents(std::vector<Component*> components);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void setActiveInHierarchy(GameObject& object, bool active);
    void markDestroyed(GameObject& object);
    void stopRoutinesOf(GameObject& object);
    void buildScene(int buildIndex);
    std::unique_ptr<GameObject> detach(GameObject& object);
    std::vector<std::unique_ptr<GameObject>>* ownerListOf(GameObject& object);
    GameObject& copyTree(const GameObject& original, GameObject* parent, Scene* scene, ReferenceMap& map,
                         std::vector<Component*>& made);
    GameObject& instantiateUnder(const GameObject& original, GameObject* parent);
    std::uint64_t nextId() { return ++idCounter_; }
    void visitTree(GameObject& o, bool activeOnly, const std::function<void(GameObject&)>& visit) const;
    template <class Match>
    static GameObject* findInTree(GameObject& o, Match& match) {
        if (o.destroyed_ || !o.activeInHierarchy_) return nullptr;
        if (match(o)) return &o;
        for (auto* child : o.transform_.children_)
            if (GameObject* found = findInTree(*child->owner_, match)) return found;
        return nullptr;
    }

    Time time_;
    Input input_;
    Log log_;
    Random random_;
    MainThreadQueue mainThread_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;

    std::map<int, SceneEntry> sceneRegistry_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* buildingScene_ = nullptr;
    int pendingScene_ = -1;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedObservers_;
    std::vector<std::pair<int, std::function<void()>>> frameBeginCallbacks_, frameBeginScratch_;
    int observerCounter_ = 0;

    // Live objects by tag (all but "Untagged"), so finds by tag do not walk the scene.
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    void taggedCandidates(std::string_view tag, std::vector<GameObject*>& out) const;
    // Every live component with at least one hook, sorted in pass order when the order is clean;
    // then the same components split by hook (one list per pass), in the same order.
    std::vector<Component*> hooked_;
    std::vector<Component*> fixedList_, updateList_, lateList_;
    std::vector<Component*> pendingStart_;
    // Buffers kept between frames: a pass's snapshot and the sort keys of sortByPassOrder.
    std::vector<Component*> passSnapshot_;
    // Where a component runs in a pass: by execution order, then hierarchy, then creation.
    struct PassKey {
        int order;
        int hierarchy;
        std::uint64_t creation;
        Component* c;
        bool operator<(const PassKey& o) const {
            if (order != o.order) return order < o.order;
            if (hierarchy != o.hierarchy) return hierarchy < o.hierarchy;
            return creation < o.creation;
        }
    };
    static PassKey passKeyOf(Component* c);
    std::vector<PassKey> passKeys_;
    bool startsDirty_ = false;
    bool orderDirty_ = true;        // objects or hooked components added or moved: renumber and sort
    bool removalsPending_ = false;  // only destroys since the last rebuild: drop them from the lists
    // Only objects that come after every other (see onObjectAppended) and hooked components were
    // added since the last rebuild: the old objects keep their numbers, the new ones are numbered
    // after them, and the new components are merged into the sorted lists.
    bool appendsPending_ = false;
    std::uint64_t orderBaseId_ = 0;  // ids above this were handed out since the last rebuild
    int nextHierarchyIndex_ = 0;
    std::size_t hookedSorted_ = 0;  // hooked_ is sorted up to here; later entries were added since
    // The copy's map and list of new components, kept from copy to copy (a copy made while one is
    // being mapped, from a component's remapReferences, gets its own).
    ReferenceMap copyMap_;
    std::vector<Component*> copyMade_;
    bool copying_ = false;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::uint64_t routineCounter_ = 0;
    RoutineSlot* runningRoutine_ = nullptr;

    std::function<void()> render_;
    double physicsAccumulator_ = 0;
    std::uint64_t idCounter_ = 0;
    std::uint64_t treeRevision_ = 0;
    Engine* previous_ = nullptr;

    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend class Transform;
    friend class UiSystem;
};

}  // namespace ls
