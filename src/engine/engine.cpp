/*
 * Owns the scenes, objects and routines and drives them one frame at a time. runFrame advances the
 * clock, then runs starts, physics steps, UI, updates, routines, late updates and rendering;
 * endOfFrame then frees destroyed objects and builds a requested scene. Destroying an object runs
 * its hooks and sets flags at once but leaves it in the tree until then, so code in the middle of
 * a pass can still read it. Passes walk lists sorted by execution order, hierarchy index and
 * creation id, which are rebuilt only when a flag says something changed.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics_world.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls {

namespace {
// Engines nest on a thread: the constructor saves the current one in previous_ and the destructor
// puts it back, so they must be destroyed in reverse order of creation.
thread_local Engine* g_current = nullptr;
// Absorbs rounding in summed times, so a wait or physics step that is due exactly now is not put
// off by a frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// One started coroutine and what it waits for. due is on the scaled or the unscaled clock
// depending on wait, and frame is the frame in which it last ran. stopped and done only flag the
// slot; reapRoutines destroys the coroutine and removes it.
struct Engine::RoutineSlot {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double due = 0;
    std::uint64_t frame = 0;
    bool stopped = false;
    bool done = false;
};

Engine::Engine() : physics_(std::make_unique<PhysicsWorld>()), ui_(std::make_unique<UiSystem>(*this)) {
    previous_ = g_current;
    g_current = this;
    activeScene_ = std::make_unique<Scene>(*this, "Untitled", -1);
    persistentScene_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -2);
}

Engine::~Engine() {
    // Tear down while every service still exists: components clear their class-wide instances in
    // onDestroy and colliders leave the physics world.
    for (auto* scene : {activeScene_.get(), persistentScene_.get()})
        for (auto& root : scene->roots_) markDestroyed(*root);
    for (auto& slot : routines_)
        if (slot->handle) slot->handle.destroy();
    routines_.clear();
    hooked_.clear();
    pendingStart_.clear();
    activeScene_.reset();
    persistentScene_.reset();
    graveyard_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine on this thread");
    return *g_current;
}

bool Engine::hasCurrent() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
    sceneRegistry_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

void Engine::loadScene(int buildIndex) {
    if (!sceneRegistry_.count(buildIndex)) {
        log_.write("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    // Only noted here: endOfFrame builds the scene, so the caller finishes its frame in the old
    // one, and a second request in the same frame replaces the first.
    pendingScene_ = buildIndex;
}

void Engine::loadScene(std::string_view name) {
    for (auto& [index, entry] : sceneRegistry_)
        if (entry.name == name) return loadScene(index);
    log_.write("Scene '" + std::string(name) + "' is not registered");
}

// Builds at once and frees the active scene's objects on the spot, so it must not be called from a
// hook or routine of that scene. An unknown index throws here, where loadScene only logs.
void Engine::loadSceneNow(int buildIndex) {
    if (!sceneRegistry_.count(buildIndex)) throw std::invalid_argument("scene not registered");
    buildScene(buildIndex);
}

int Engine::addSceneLoadedObserver(std::function<void(Scene&)> observer) {
    sceneLoadedObservers_.emplace_back(++observerCounter_, std::move(observer));
    return observerCounter_;
}

void Engine::removeSceneLoadedObserver(int id) {
    std::erase_if(sceneLoadedObservers_, [id](auto& p) { return p.first == id; });
}

int Engine::addFrameBeginCallback(std::function<void()> callback) {
    frameBeginCallbacks_.emplace_back(++observerCounter_, std::move(callback));
    return observerCounter_;
}

void Engine::removeFrameBeginCallback(int id) {
    std::erase_if(frameBeginCallbacks_, [id](auto& p) { return p.first == id; });
}

// Replaces the active scene: takes the old one down, lets the builder create objects while nothing
// awakens, then activates and awakens the whole tree in one batch. The persistent scene is left
// alone.
void Engine::buildScene(int buildIndex) {
    auto& entry = sceneRegistry_.at(buildIndex);
    if (activeScene_) {
        for (auto& root : activeScene_->roots_) markDestroyed(*root);
        // The reset below frees the old scene's objects, so these lists of raw pointers and the
        // routines those objects own have to let go of them first.
        std::erase_if(hooked_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingDestroy_, [this](GameObject* o) { return o->scene_ != persistentScene_.get(); });
        std::erase_if(delayedDestroy_,
                      [this](auto& d) { return d.object->scene_ != persistentScene_.get(); });
        reapRoutines();
        activeScene_.reset();
    }
    activeScene_ = std::make_unique<Scene>(*this, entry.name, buildIndex);
    // While this is set, new objects go to this scene and are not awakened, so the builder can
    // finish fields and references before an awake reads them.
    buildingScene_ = activeScene_.get();
    entry.builder(*activeScene_);
    buildingScene_ = nullptr;

    // Every object of the scene exists now: set the active flags, then awaken everything in one
    // ordered pass, so the state machine's awake runs before any other (execution order).
    std::vector<Component*> all;
    std::function<void(GameObject&, bool)> activate = [&](GameObject& o, bool parentActive) {
        o.activeInHierarchy_ = parentActive && o.activeSelf_;
        if (o.activeInHierarchy_)
            for (auto& c : o.components_)
                if (!c->awoken_ && !c->destroyed_) all.push_back(c.get());
        for (auto* child : o.transform_.children_) activate(*child->owner_, o.activeInHierarchy_);
    };
    for (auto& root : activeScene_->roots_) activate(*root, true);
    orderDirty_ = true;
    ++treeRevision_;
    awakenComponents(std::move(all));
    // A copy, since an observer may add or remove observers while it is called.
    auto observers = sceneLoadedObservers_;
    for (auto& [id, observer] : observers) observer(*activeScene_);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    if (!parent) return (buildingScene_ ? buildingScene_ : activeScene_.get())->createObject(std::move(name));
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    ref.id_ = nextId();
    ref.scene_ = parent->scene_;
    ref.isTemplate_ = parent->isTemplate_;
    ref.persistent_ = parent->persistent_;
    ref.transform_.parent_ = &parent->transform_;
    if (parent->ownedChildren_.capacity() == 0) {  // room for a few children at once
        parent->ownedChildren_.reserve(4);
        parent->transform_.children_.reserve(4);
    }
    parent->transform_.children_.push_back(&ref.transform_);
    parent->ownedChildren_.push_back(std::move(obj));
    ref.activeInHierarchy_ = !ref.isTemplate_ && parent->activeInHierarchy_;
    // Under an object made since the last rebuild, in the active scene, the new one comes after every
    // older object too (such parents are in the subtrees that are last in the order).
    if (!ref.isTemplate_ && ref.scene_ == activeScene_.get() && buildingScene_ != activeScene_.get() &&
        madeSinceOrder(*parent))
        onObjectAppended();
    else
        onHierarchyChanged();
    return ref;
}

// Copies an object with its live components and children, depth-first, and enters each pair of
// original and copy in the map. References are not fixed here: a component may refer to an object
// that is copied later, so the caller runs remapReferences over made once the tree is complete.
GameObject& Engine::copyTree(const GameObject& original, GameObject* parent, Scene* scene, ReferenceMap& map,
                             std::vector<Component*>& made) {
    GameObject* copy;
    if (parent) {
        copy = &createObject(original.name_, parent);
    } else {
        copy = &scene->createObject(original.name_);
    }
    copy->setTag(original.tag_);
    copy->activeSelf_ = original.activeSelf_;
    copy->activeInHierarchy_ = false;  // set when the copy is placed
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    copy->transform_.markDirty();
    map.add(&original, copy);
    map.add(&original.transform_, &copy->transform_);
    copy->components_.reserve(original.components_.size());
    copy->ownedChildren_.reserve(original.transform_.children_.size());
    copy->transform_.children_.reserve(original.transform_.children_.size());
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        auto clone = c->clone();
        map.add(c.get(), clone.get());
        Component* raw = clone.get();
        raw->gameObject_ = copy;
        raw->creationId_ = nextId();
        copy->components_.push_back(std::move(clone));
        // Enters the clone in the hook list as onComponentAttached would, but without awakening
        // it, which has to wait until its references are remapped.
        if (raw->hookMask()) {
            hooked_.push_back(raw);
            appendsPending_ = true;
        }
        made.push_back(raw);
    }
    for (auto* child : original.transform_.children_)
        if (!child->owner_->destroyed_) copyTree(*child->owner_, copy, scene, map, made);
    return *copy;
}

GameObject& Engine::instantiateUnder(const GameObject& original, GameObject* parent) {
    Scene* scene = buildingScene_ ? buildingScene_ : activeScene_.get();
    // A copy started while another is under way cannot use the shared map and list the outer one
    // is still filling, so it brings its own.
    if (copying_) {
        ReferenceMap map;
        std::vector<Component*> made;
        GameObject& copy = copyTree(original, parent, scene, map, made);
        for (auto* c : made) c->remapReferences(map);
        return copy;
    }
    // Clears the flag on every way out, exceptions included; otherwise later copies would never
    // get the shared buffers back.
    struct InUse {
        bool& flag;
        ~InUse() { flag = false; }
    } inUse{copying_ = true};
    copyMap_.clear();
    copyMade_.clear();
    GameObject& copy = copyTree(original, parent, scene, copyMap_, copyMade_);
    for (auto* c : copyMade_) c->remapReferences(copyMap_);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original) {
    return instantiate(original, original.transform_.position(), original.transform_.rotation());
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    GameObject& copy = instantiateUnder(original, nullptr);
    copy.transform_.setLocalPosition(position);
    copy.transform_.setLocalRotation(rotation);
    if (!buildingScene_) awakenTree(copy);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Transform& parent, bool worldPositionStays) {
    GameObject& copy = instantiateUnder(original, &parent.gameObject());
    if (worldPositionStays) {
        // Until here the copy has the original's local placement under the new parent. Only
        // position and rotation are matched in the world; the local scale is kept.
        copy.transform_.setPosition(original.transform_.position());
        copy.transform_.setRotation(original.transform_.rotation());
    }
    if (!buildingScene_) awakenTree(copy);
    return copy;
}

// Switches the root's flag off first, because setActiveInHierarchy stops at an object whose flag
// already has the wanted value. copyTree left the flags below it off for the same reason.
void Engine::awakenTree(GameObject& root) {
    GameObject* parent = root.parent();
    bool parentActive = parent ? parent->activeInHierarchy_ : !root.isTemplate_;
    root.activeInHierarchy_ = false;
    setActiveInHierarchy(root, parentActive);
}

// Visits a parent before its children; a destroyed object, or an inactive one with activeOnly,
// hides its whole subtree. The child lists are walked in place, so visit must not add or remove
// objects in them.
void Engine::visitTree(GameObject& o, bool activeOnly, const std::function<void(GameObject&)>& visit) const {
    if (o.destroyed_ || (activeOnly && !o.activeInHierarchy_)) return;
    visit(o);
    for (auto* child : o.transform_.children_) visitTree(*child->owner_, activeOnly, visit);
}

void Engine::forEachActive(const std::function<void(GameObject&)>& visit) const {
    for (auto* scene : {persistentScene_.get(), activeScene_.get()})
        for (auto& root : scene->roots_) visitTree(*root, true, visit);
}

void Engine::forEachObject(const std::function<void(GameObject&)>& visit) const {
    for (auto* scene : {persistentScene_.get(), activeScene_.get()})
        for (auto& root : scene->roots_) visitTree(*root, false, visit);
}

// Moves an object between the per-tag lists that taggedCandidates reads. "Untagged" has no list,
// so a search for it walks the tree instead.
void Engine::retag(GameObject& object, const std::string& from, const std::string& to) {
    ++treeRevision_;
    if (object.isTemplate_ || object.destroyed_) return;
    if (from != "Untagged")
        if (auto it = tagged_.find(from); it != tagged_.end()) std::erase(it->second, &object);
    if (to != "Untagged") tagged_[to].push_back(&object);
}

void Engine::taggedCandidates(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    if (tag == "Untagged") {
        forEachActive([&](GameObject& o) {
            if (o.tag_ == tag) out.push_back(&o);
        });
        return;
    }
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return;
    for (auto* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
    // The tag list is in the order of tagging. Sorting by hierarchy index makes findWithTag return
    // the first match in the tree, and that needs current indices.
    const_cast<Engine*>(this)->refreshOrder();
    std::sort(out.begin(), out.end(),
              [](auto* a, auto* b) { return a->hierarchyIndex_ < b->hierarchyIndex_; });
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> all;
    taggedCandidates(tag, all);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> all;
    taggedCandidates(tag, all);
    return all;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    taggedCandidates(tag, out);
}

GameObject* Engine::find(std::string_view name) const {
    return findActive([&](GameObject& o) { return o.name_ == name; });
}

void Engine::destroy(GameObject& object) {
    if (object.destroyed_) return;
    // The hooks run now, while the object itself stays in the tree until endOfFrame detaches it.
    // Marking it also makes a second destroy return early, so it is not queued twice.
    markDestroyed(object);
    pendingDestroy_.push_back(&object);
}

void Engine::destroy(Component& component) {
    if (component.destroyed_) return;
    ++treeRevision_;
    // onDisable answers an earlier onEnable, so it needs the component awake, enabled and active;
    // onDestroy needs only an earlier awake.
    if (component.awoken_ && component.enabled_ && component.gameObject_->activeInHierarchy_)
        component.onDisable();
    if (component.awoken_) component.onDestroy();
    component.destroyed_ = true;
    for (auto& slot : routines_)
        if (slot->owner == &component) slot->stopped = true;
    removalsPending_ = true;
}

void Engine::destroy(GameObject& object, double seconds) {
    if (object.destroyed_) return;
    if (seconds <= 0) return destroy(object);
    // The deadline is on scaled time, so a paused game holds it. At time 10 a delay of 2 destroys
    // the object at the end of the first frame that reaches 12.
    delayedDestroy_.push_back({&object, object.id_, time_.time_ + seconds});
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, not just the object: its root passes to the persistent scene's list,
    // which buildScene does not touch. No hooks run and the active flags stay as they are.
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    if (root->persistent_) return;
    auto owned = detach(*root);
    if (!owned) return;
    visitTree(*root, false, [&](GameObject& o) {
        o.persistent_ = true;
        o.scene_ = persistentScene_.get();
    });
    persistentScene_->roots_.push_back(std::move(owned));
    orderDirty_ = true;
    ++treeRevision_;
}

// Finds the list that holds the object's unique_ptr: its parent's ownedChildren_, or for a root
// its scene's templates_ or roots_. The transform's children_ repeats the children as plain
// pointers, so both have to change together.
std::vector<std::unique_ptr<GameObject>>* Engine::ownerListOf(GameObject& object) {
    if (GameObject* parent = object.parent()) return &parent->ownedChildren_;
    if (object.isTemplate_) return &object.scene_->templates_;
    return &object.scene_->roots_;
}

std::unique_ptr<GameObject> Engine::detach(GameObject& object) {
    auto* list = ownerListOf(object);
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &object; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    if (Transform* parent = object.transform_.parent_) {
        std::erase(parent->children_, &object.transform_);
        object.transform_.parent_ = nullptr;
    }
    // Taking a destroyed object out changes no one's order; the callers that move an object say so.
    return owned;
}

void Engine::reparent(GameObject& object, GameObject* newParent, bool worldPositionStays) {
    if (newParent == object.parent()) return;
    for (GameObject* p = newParent; p; p = p->parent())
        if (p == &object) throw std::invalid_argument("cannot parent an object under its own subtree");
    // The world placement has to be read while the old parent still applies; it is written back
    // below against the new one.
    Vec3 pos = object.transform_.position();
    Quat rot = object.transform_.rotation();
    Vec3 scl = object.transform_.lossyScale();
    auto owned = detach(object);
    if (!owned) return;
    orderDirty_ = true;
    ++treeRevision_;
    if (newParent) {
        object.transform_.parent_ = &newParent->transform_;
        newParent->transform_.children_.push_back(&object.transform_);
        newParent->ownedChildren_.push_back(std::move(owned));
        // The subtree takes over the new parent's scene, so a tree moved under a persistent object
        // outlives a scene load too.
        visitTree(object, false, [&](GameObject& o) {
            o.scene_ = newParent->scene_;
            o.persistent_ = newParent->persistent_;
        });
    } else {
        object.scene_->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        object.transform_.setPosition(pos);
        object.transform_.setRotation(rot);
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3::one();
        // A parent scale near zero cannot be divided out, so the world value then serves as the
        // local one. World scale 2 under a parent scale of 4 gives 0.5.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
        object.transform_.setLocalScale(
            {safeDiv(scl.x, parentScale.x), safeDiv(scl.y, parentScale.y), safeDiv(scl.z, parentScale.z)});
    }
    object.transform_.markDirty();
    physics_->invalidateAttachments();
    bool parentActive = newParent ? newParent->activeInHierarchy_ : !object.isTemplate_;
    setActiveInHierarchy(object, parentActive);
}

void Engine::markDestroyed(GameObject& object) {
    if (object.destroyed_) return;
    ++treeRevision_;
    // Has to come before destroyed_ is set: retag returns early for a destroyed object and would
    // leave its pointer in the tag list.
    retag(object, object.tag_, "Untagged");
    // Set before the hooks, so destroying this object again from its own onDisable or onDestroy
    // returns at once.
    object.destroyed_ = true;
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        if (c->awoken_ && c->enabled_ && object.activeInHierarchy_) c->onDisable();
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
    }
    stopRoutinesOf(object);
    for (auto* child : object.transform_.children_) markDestroyed(*child->owner_);
    removalsPending_ = true;
}

// Only flags the slots: the caller may be running inside one of these routines, and a coroutine
// may be destroyed only while it is suspended. reapRoutines frees them later.
void Engine::stopRoutinesOf(GameObject& object) {
    for (auto& slot : routines_)
        if (slot->owner && &slot->owner->gameObject() == &object) slot->stopped = true;
}

// ---------------------------------------------------------------------------------------------
// Activation and hooks

void Engine::onComponentAttached(Component& c) {
    c.creationId_ = nextId();
    ++treeRevision_;
    GameObject& o = *c.gameObject_;
    if (o.isTemplate_) return;
    if (c.hookMask()) {
        hooked_.push_back(&c);
        appendsPending_ = true;
    }
    // On an active object the component awakens inside the attaching call; on an inactive one, or
    // during a scene build, it waits for the activation.
    if (o.activeInHierarchy_ && o.scene_ != buildingScene_) awakenComponents({&c});
}

void Engine::onActiveChanged(GameObject& object) {
    if (object.isTemplate_ || object.destroyed_) return;
    GameObject* parent = object.parent();
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    // While its scene is being built the flags stay off; the scene activates everything at the end.
    if (object.scene_ == buildingScene_) return;
    setActiveInHierarchy(object, parentActive);
}

// Brings a subtree's flags in line with activeSelf_ and the parent. The walk stops at an object
// whose flag already fits, since nothing changes for the objects below it. onDisable runs during
// the walk; enables and awakes are gathered and run afterwards, so their hooks find the flags of
// the whole subtree set.
void Engine::setActiveInHierarchy(GameObject& root, bool parentActive) {
    ++treeRevision_;
    std::vector<Component*> toAwaken, toEnable;
    auto walk = [&](auto& self, GameObject& o, bool pActive) -> void {
        if (o.destroyed_) return;
        bool now = pActive && o.activeSelf_;
        if (now == o.activeInHierarchy_) return;
        o.activeInHierarchy_ = now;
        if (!now) {
            for (auto& c : o.components_)
                if (c->awoken_ && c->enabled_ && !c->destroyed_) c->onDisable();
            // Stopped, not paused: activating the object again does not resume them.
            stopRoutinesOf(o);
        } else {
            for (auto& c : o.components_) {
                if (c->destroyed_) continue;
                if (!c->awoken_)
                    toAwaken.push_back(c.get());
                else if (c->enabled_)
                    toEnable.push_back(c.get());
            }
        }
        for (auto* child : o.transform_.children_) self(self, *child->owner_, now);
    };
    walk(walk, root, parentActive);
    if (!toEnable.empty()) startsDirty_ = true;
    for (auto* c : toEnable)
        if (!c->destroyed_ && c->gameObject_->activeInHierarchy_) c->onEnable();
    if (!toAwaken.empty()) awakenComponents(std::move(toAwaken));
}

void Engine::onComponentEnabledChanged(Component& c) {
    if (c.enabled_) startsDirty_ = true;
    if (!c.awoken_ || c.destroyed_ || !c.gameObject_->activeInHierarchy_) return;
    if (c.enabled_)
        c.onEnable();
    else
        c.onDisable();
}

void Engine::awakenComponents(std::vector<Component*> components) {
    // Every caller gathers its batch depth-first, parent before child and in creation order, so the
    // batch is already in hierarchy order: only the execution order needs sorting.
    auto earlier = [](Component* a, Component* b) { return a->executionOrder() < b->executionOrder(); };
    // Elements move only past strictly greater ones, so equal orders keep their places: 0, -5, 0
    // becomes -5, 0, 0 with the first 0 still ahead of the other.
    if (components.size() <= 16) {
        // A small batch (an instantiation, an activation): a stable insertion sort, no buffer.
        for (std::size_t i = 1; i < components.size(); ++i)
            for (std::size_t j = i; j > 0 && earlier(components[j], components[j - 1]); --j)
                std::swap(components[j], components[j - 1]);
    } else {
        std::stable_sort(components.begin(), components.end(), earlier);
    }
    for (auto* c : components) {
        // Hooks of earlier components in the batch may have awakened, destroyed or deactivated
        // this one. If its object went inactive, the next activation gathers it again.
        if (c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        c->awoken_ = true;
        // awake and onEnable run back to back for each component, so an onEnable cannot count on
        // components later in the batch being awake.
        c->awake();
        if (c->destroyed_) continue;
        if (c->enabled_ && c->gameObject_->activeInHierarchy_) c->onEnable();
        // A component with no hooks has nothing to start; only the others wait for their first frame.
        if (c->hookMask()) {
            pendingStart_.push_back(c);
            startsDirty_ = true;
        } else {
            c->started_ = true;
        }
    }
}

// Execution order, then hierarchy order, then creation: the keys are read once, not per comparison.
Engine::PassKey Engine::passKeyOf(Component* c) {
    return {c->executionOrder(), c->gameObject_->hierarchyIndex_, c->creationId_, c};
}

void Engine::sortByPassOrder(std::vector<Component*>& components) {
    std::vector<PassKey>& keyed = passKeys_;
    keyed.clear();
    keyed.reserve(components.size());
    for (auto* c : components) keyed.push_back(passKeyOf(c));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) components[i] = keyed[i].c;
}

// Brings the hierarchy indices and the three pass lists up to date in the cheapest way that fits:
// drop destroyed entries, number and merge what was appended, or renumber and sort everything.
void Engine::rebuildOrder() {
    const auto destroyed = [](Component* c) { return c->destroyed_; };
    if (!orderDirty_ && !appendsPending_) {
        // Only removals since the last rebuild: the survivors keep their relative order (and their
        // hierarchy indices still rise along it), so the lists only lose their destroyed entries.
        for (auto* list : {&hooked_, &fixedList_, &updateList_, &lateList_}) std::erase_if(*list, destroyed);
        hookedSorted_ = hooked_.size();
        removalsPending_ = false;
        return;
    }
    // Depth-first, parent before child, live objects only (what visitTree visits).
    int index = 0;
    auto number = [&index](auto& self, GameObject& o) -> void {
        if (o.destroyed_) return;
        o.hierarchyIndex_ = index++;
        for (auto* child : o.transform_.children_) self(self, *child->owner_);
    };
    if (orderDirty_) {
        // Persistent objects are numbered first, so at equal execution order their hooks run
        // before those of the active scene.
        for (auto* scene : {persistentScene_.get(), activeScene_.get()})
            for (auto& root : scene->roots_) number(number, *root);
        std::erase_if(hooked_, destroyed);
        sortByPassOrder(hooked_);
    } else {
        // Appends only: the new roots are the active scene's last ones; number them (and the
        // subtrees under them) after every older object, whose numbers stay.
        auto& roots = activeScene_->roots_;
        // Steps back over the roots made since the last rebuild: with 5 roots, the last 2 of them
        // new, first ends at 3.
        std::size_t first = roots.size();
        while (first > 0 && madeSinceOrder(*roots[first - 1])) --first;
        index = nextHierarchyIndex_;
        for (std::size_t i = first; i < roots.size(); ++i) number(number, *roots[i]);
        // The sorted head and the new tail, each without its destroyed entries, then merged.
        const auto head =
            std::remove_if(hooked_.begin(), hooked_.begin() + std::ptrdiff_t(hookedSorted_), destroyed);
        const auto tailEnd =
            std::remove_if(hooked_.begin() + std::ptrdiff_t(hookedSorted_), hooked_.end(), destroyed);
        // Closes the gap the head's removals left. A head of 5 that keeps 4 and a tail of 3 that
        // keeps 2 become 6 entries in a row, with sortedCount 4.
        const auto end = std::move(hooked_.begin() + std::ptrdiff_t(hookedSorted_), tailEnd, head);
        hooked_.erase(end, hooked_.end());
        const std::ptrdiff_t sortedCount = head - hooked_.begin();
        std::vector<Component*> tail(hooked_.begin() + sortedCount, hooked_.end());
        sortByPassOrder(tail);
        std::copy(tail.begin(), tail.end(), hooked_.begin() + sortedCount);
        std::inplace_merge(hooked_.begin(), hooked_.begin() + sortedCount, hooked_.end(),
                           [](Component* a, Component* b) { return passKeyOf(a) < passKeyOf(b); });
    }
    nextHierarchyIndex_ = index;
    orderBaseId_ = idCounter_;
    // Everything up to here is sorted; components registered later are pushed behind it as an
    // unsorted tail.
    hookedSorted_ = hooked_.size();
    appendsPending_ = false;
    for (auto* list : {&fixedList_, &updateList_, &lateList_}) list->clear();
    for (auto* c : hooked_) {
        std::uint32_t mask = c->hookMask();
        if (mask & kHookFixedUpdate) fixedList_.push_back(c);
        if (mask & kHookUpdate) updateList_.push_back(c);
        if (mask & kHookLateUpdate) lateList_.push_back(c);
    }
    orderDirty_ = false;
    removalsPending_ = false;
}

void Engine::runStarts() {
    // Waiting components (disabled, or on objects deactivated since their awake) can only become
    // ready through an enable, an activation or a new awake, which set startsDirty_.
    if (pendingStart_.empty() || !startsDirty_) return;
    // Cleared before the starts run, so an awake or enable caused by one of them sets it again and
    // the next call looks anew.
    startsDirty_ = false;
    refreshOrder();
    std::vector<Component*> batch;
    // With the list taken out, components that start hooks create go into the emptied
    // pendingStart_ and wait for the next call instead of disturbing this loop.
    batch.swap(pendingStart_);
    sortByPassOrder(batch);
    std::vector<Component*> waiting;
    for (auto* c : batch) {
        if (c->destroyed_ || c->started_) continue;
        if (!c->enabled_ || !c->gameObject_->activeInHierarchy_) {
            waiting.push_back(c);  // starts when first enabled and active
            continue;
        }
        c->started_ = true;
        if (c->hookMask() & kHookStart) c->start();
    }
    pendingStart_.insert(pendingStart_.end(), waiting.begin(), waiting.end());
}

void Engine::runPass(std::uint32_t hook) {
    refreshOrder();
    // A snapshot: hooks may create or destroy objects; new components join at the next pass. Its
    // buffer is kept from pass to pass.
    std::vector<Component*> snapshot = std::move(passSnapshot_);
    const std::vector<Component*>& list = hook == kHookFixedUpdate ? fixedList_
                                          : hook == kHookUpdate    ? updateList_
                                                                   : lateList_;
    snapshot.assign(list.begin(), list.end());
    for (auto* c : snapshot) {
        // Asked at call time, as earlier hooks in the pass may have changed it. An awakened
        // component that has not started is passed over, so start comes before its first update.
        if (c->destroyed_ || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        switch (hook) {
            case kHookUpdate:
                c->update();
                break;
            case kHookFixedUpdate:
                c->fixedUpdate();
                break;
            case kHookLateUpdate:
                c->lateUpdate();
                break;
            default:
                break;
        }
    }
    passSnapshot_ = std::move(snapshot);
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (owner.destroyed_ || !owner.gameObject_->activeInHierarchy_) {
        log_.write("Routine not started: its object is inactive");
        h.destroy();
        return {};
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = ++routineCounter_;
    slot->owner = &owner;
    slot->handle = h;
    RoutineSlot* raw = slot.get();
    routines_.push_back(std::move(slot));
    RoutineSlot* outer = runningRoutine_;
    runningRoutine_ = raw;
    h.resume();
    runningRoutine_ = outer;
    if (h.done()) raw->done = true;
    auto& p = h.promise();
    raw->wait = p.wait;
    // A scaled wait of 2 seconds begun at time 5 is due at 7, and comes no nearer while the time
    // scale is 0.
    raw->due = p.wait == WaitKind::Scaled ? time_.time_ + p.seconds : time_.unscaledTime_ + p.seconds;
    raw->frame = time_.frameCount_;
    return RoutineHandle(this, raw->id);
}

void Engine::stopRoutine(std::uint64_t id) {
    for (auto& slot : routines_)
        if (slot->id == id) slot->stopped = true;
}

bool Engine::routineRunning(std::uint64_t id) const {
    for (auto& slot : routines_)
        if (slot->id == id) return !slot->stopped && !slot->done;
    return false;
}

std::size_t Engine::routineCount() const {
    return std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->stopped && !s->done; });
}

void Engine::runRoutines() {
    // Routines started during the loop land behind count; they have already run to their first
    // wait and are looked at again next frame. Indexing stays valid when such a start makes the
    // vector grow.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot* slot = routines_[i].get();
        if (slot->stopped || slot->done) continue;
        bool ready = false;
        switch (slot->wait) {
            case WaitKind::Scaled:
                ready = time_.time_ + kTimeEpsilon >= slot->due;
                break;
            case WaitKind::Realtime:
                ready = time_.unscaledTime_ + kTimeEpsilon >= slot->due;
                break;
            case WaitKind::NextFrame:
            case WaitKind::None:
                // Strictly greater, so a routine that already ran in this frame goes on in the
                // next one at the earliest.
                ready = time_.frameCount_ > slot->frame;
                break;
        }
        if (!ready) continue;
        RoutineSlot* outer = runningRoutine_;
        runningRoutine_ = slot;
        slot->handle.resume();
        runningRoutine_ = outer;
        slot = routines_[i].get();
        if (slot->handle.done()) {
            slot->done = true;
            continue;
        }
        auto& p = slot->handle.promise();
        slot->wait = p.wait;
        slot->due = p.wait == WaitKind::Scaled ? time_.time_ + p.seconds : time_.unscaledTime_ + p.seconds;
        slot->frame = time_.frameCount_;
    }
    reapRoutines();
}

void Engine::reapRoutines() {
    std::erase_if(routines_, [](auto& slot) {
        if (!slot->stopped && !slot->done) return false;
        if (slot->handle) slot->handle.destroy();
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// The frame

Engine::FrameClock Engine::frameClock(double dt) const {
    FrameClock clock;
    // The upper bound keeps one long stall from asking for a huge run of physics steps; a negative
    // dt counts as 0.
    clock.unscaled = std::clamp(dt, 0.0, Time::kMaxFrameTime);
    clock.scaled = clock.unscaled * time_.timeScale_;
    // The same subtraction the step loop makes, so a forecast and the frame agree to the last bit.
    double accumulator = physicsAccumulator_ + clock.scaled;
    // With a step of 0.02, 0.01 carried over and a frame of 0.035, the sum 0.045 gives 2 steps and
    // leaves 0.005.
    while (accumulator + kTimeEpsilon >= time_.fixedDeltaTime_) {
        accumulator -= time_.fixedDeltaTime_;
        ++clock.physicsSteps;
    }
    return clock;
}

int Engine::physicsStepsFor(double dt) const {
    return frameClock(dt).physicsSteps;
}

void Engine::runFrame(double dt) {
    // 0. Frame-begin callbacks (the ad network's clock), work handed over from other threads, then
    // the frame clock.
    // A snapshot (a callback may add or remove callbacks), in a buffer kept from frame to frame.
    auto callbacks = std::move(frameBeginScratch_);
    callbacks.assign(frameBeginCallbacks_.begin(), frameBeginCallbacks_.end());
    for (auto& [id, cb] : callbacks) cb();
    callbacks.clear();
    frameBeginScratch_ = std::move(callbacks);
    mainThread_.drain();

    // Worked out after the callbacks and the handed-over work, so a time scale they set already
    // counts for this frame.
    const FrameClock clock = frameClock(dt);
    time_.unscaledDeltaTime_ = float(clock.unscaled);
    time_.deltaTime_ = float(clock.scaled);
    time_.time_ += clock.scaled;
    time_.unscaledTime_ += clock.unscaled;
    // Takes the whole dt, so unlike unscaledTime_ it also counts the part of a stall beyond
    // kMaxFrameTime.
    time_.realtime_ += std::max(dt, 0.0);
    ++time_.frameCount_;

    // 1. Input.
    input_.beginFrame(time_.timeScale_ > 0);
    // 2. Starts.
    runStarts();
    // 3. Physics steps, scaled by the time scale (none while it is 0).
    physicsAccumulator_ += clock.scaled;
    const double step = time_.fixedDeltaTime_;
    // The number of steps is settled above: a time scale changed inside a step acts from the next
    // frame on.
    for (int i = 0; i < clock.physicsSteps; ++i) {
        physicsAccumulator_ -= step;
        time_.inFixedStep_ = true;
        runStarts();
        input_.beginPhysicsStep();
        runPass(kHookFixedUpdate);
        physics_->step();
        time_.inFixedStep_ = false;
    }
    // The epsilon can admit a step that is short by a rounding error, which leaves a tiny negative
    // remainder.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
    // 4. UI events, then updates.
    ui_->processFrame();
    runStarts();
    runPass(kHookUpdate);
    // 5. Routines.
    runRoutines();
    // 6. Late updates.
    runPass(kHookLateUpdate);
    // 7. Render.
    if (render_) render_();
    // 8. End of frame.
    endOfFrame();
}

void Engine::endOfFrame() {
    if (!delayedDestroy_.empty()) {
        // Gathered first and destroyed afterwards: a destroy hook may ask for another delayed
        // destroy, which would add to the list while erase_if walks it.
        std::vector<DelayedDestroy> due;
        std::erase_if(delayedDestroy_, [&](DelayedDestroy& d) {
            if (time_.time_ + kTimeEpsilon < d.due) return false;
            due.push_back(d);
            return true;
        });
        for (auto& d : due)
            if (!d.object->destroyed_) destroy(*d.object);
    }
    if (!pendingDestroy_.empty()) {
        std::erase_if(hooked_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
        std::erase_if(delayedDestroy_, [](auto& d) { return d.object->destroyed_; });
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto* o : pending) {
            // A parent destroyed in the same frame takes its children along.
            bool ancestorPending = false;
            for (GameObject* p = o->parent(); p; p = p->parent())
                if (std::find(pending.begin(), pending.end(), p) != pending.end()) ancestorPending = true;
            if (ancestorPending) continue;
            if (auto owned = detach(*o)) graveyard_.push_back(std::move(owned));
        }
    }
    // Coroutines go before the graveyard, so the locals in their frames are destroyed while the
    // detached objects they may refer to still exist.
    reapRoutines();
    graveyard_.clear();
    // Comes last, when this frame's passes and routines are over and no longer walk the old
    // scene's objects.
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        // Cleared before the build, so a loadScene called from an awake in the new scene is kept
        // for the end of the next frame.
        pendingScene_ = -1;
        buildScene(index);
    }
}

}  // namespace ls
