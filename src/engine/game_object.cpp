/*
 * Keeps a scene node's own state and passes each change on to the engine. Tag, active and enabled
 * setters return early when nothing changes, so the engine hears only of real changes. Parent and
 * child lookups go through the transform tree, and messages go straight to the node's components.
 */
#include "engine/game_object.hpp"

#include "engine/engine.hpp"

namespace ls {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // Runs before the assignment, while tag_ still holds the old tag the engine is given.
    engine_->retag(*this, tag_, tag);
    tag_ = std::move(tag);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->onActiveChanged(*this);
}

GameObject* GameObject::child(int index) const {
    Transform* t = transform_.child(index);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::parent() const {
    return transform_.parent_ ? transform_.parent_->owner_ : nullptr;
}

GameObject* GameObject::findChild(std::string_view name) const {
    // A destroyed child is passed over, so a live one of the same name is still found.
    for (auto* t : transform_.children_)
        if (t->owner_->name_ == name && !t->owner_->destroyed_) return t->owner_;
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before the engine is told, because the component reaches its engine and transform
    // through this pointer.
    raw->gameObject_ = this;
    if (components_.capacity() == 0) components_.reserve(4);  // most objects have a few
    components_.push_back(std::move(component));
    engine_->onComponentAttached(*raw);
}

void GameObject::sendMessage(std::string_view name, float value) {
    if (!activeInHierarchy_ || destroyed_) return;
    // A snapshot, as handlers may add components; most objects have a few, kept off the heap.
    constexpr std::size_t kInline = 8;
    Component* inlineSnapshot[kInline];
    std::vector<Component*> heapSnapshot;
    Component** snapshot = inlineSnapshot;
    // Fixed before any handler runs, so components added meanwhile miss this message. Eight fit
    // inline; a ninth moves the snapshot to the heap.
    const std::size_t count = components_.size();
    if (count > kInline) {
        heapSnapshot.resize(count);
        snapshot = heapSnapshot.data();
    }
    for (std::size_t i = 0; i < count; ++i) snapshot[i] = components_[i].get();
    for (std::size_t i = 0; i < count; ++i)
        if (!snapshot[i]->destroyed()) snapshot[i]->onMessage(name, value);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    gameObject_->engine().onComponentEnabledChanged(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}

}  // namespace ls
