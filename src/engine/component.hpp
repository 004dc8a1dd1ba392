#pragma once
// Base of every behaviour attached to a GameObject. A component overrides only the hooks it needs;
// Behaviour<T> records which ones at compile time so the engine calls nothing else.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/routine.hpp"
#include "engine/routine_handle.hpp"

namespace ls {

class Collider;
class Component;
class Engine;
class GameObject;
class ReferenceMap;
class Transform;

namespace detail {
// A component class as getComponent sees it: its chain of component base classes up to Component.
// `complete` says the chain is known all the way up; where it is not, lookups ask the RTTI instead.
// `depth` counts the steps up to Component (0 for Component itself) when the chain is complete.
struct ComponentType {
    const ComponentType* base;
    bool complete;
    int depth;
};
// The entry of a class the engine does not know (lookups of it ask the RTTI).
inline constexpr ComponentType kUndescribedComponent{nullptr, false, 0};
}  // namespace detail

enum HookBit : std::uint32_t {
    kHookStart = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookLateUpdate = 1u << 3,
};

class Component {
  public:
    // Lower runs first within a pass; the in-game state machine uses a negative order.
    static constexpr int kExecutionOrder = 0;

    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once destroy has been requested for the component's object.
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* getComponent() const;

    // Runs the routine at once up to its first wait; it ends with this component's object.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle) { handle.stop(); }

    // Hooks.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // A named message with one real argument (GameObject::sendMessage); ignore names you do not handle.
    virtual void onMessage(std::string_view /*name*/, float /*value*/) {}

    // Copying for instantiation: a clone starts un-awakened; references into the copied tree are remapped.
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual void remapReferences(ReferenceMap& /*map*/) {}
    virtual int executionOrder() const = 0;
    virtual std::uint32_t hookMask() const = 0;

    std::uint64_t creationId() const { return creationId_; }
    // The class's entry for typed lookups (see componentAs); Behaviour<T> gives each class its own.
    const detail::ComponentType& componentType() const { return *componentType_; }

    // The UI role of the component (UiRole; 0 for none), so the UI system sorts components without casts.
    virtual int uiRole() const { return 0; }

  protected:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}

  private:
    friend class Engine;
    friend class GameObject;
    template <class, class>
    friend class Behaviour;
    const detail::ComponentType* componentType_ = &detail::kUndescribedComponent;
    GameObject* gameObject_ = nullptr;
    std::uint64_t creationId_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

namespace detail {
template <class T>
constexpr std::uint32_t hookMaskOf() {
    std::uint32_t mask = 0;
    if (!std::is_same_v<decltype(&T::start), void (Component::*)()>) mask |= kHookStart;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    return mask;
}

// Every class made with Behaviour<Self, Base> (and an abstract base that names itself the same way, with
// `using ComponentSelf = Self; using ComponentBase = Base;`) has one ComponentType, linked to its base's.
template <class T>
concept DescribedComponent = requires {
    typename T::ComponentSelf;
    typename T::ComponentBase;
}
&&std::is_same_v<typename T::ComponentSelf, T>;

template <class T>
struct ComponentTypeOf;
template <>
struct ComponentTypeOf<Component> {
    static constexpr ComponentType value{nullptr, true, 0};
};
template <DescribedComponent T>
struct ComponentTypeOf<T> {
    using Base = typename T::ComponentBase;
    static constexpr bool kBaseKnown = std::is_same_v<Base, Component> || DescribedComponent<Base>;
    static constexpr const ComponentType* basePtr() {
        if constexpr (kBaseKnown)
            return &ComponentTypeOf<Base>::value;
        else
            return nullptr;
    }
    static constexpr bool complete() {
        if constexpr (kBaseKnown)
            return ComponentTypeOf<Base>::value.complete;
        else
            return false;
    }
    static constexpr int depth() {
        if constexpr (kBaseKnown)
            return ComponentTypeOf<Base>::value.depth + 1;
        else
            return 0;
    }
    static constexpr ComponentType value{basePtr(), complete(), depth()};
};
}  // namespace detail

// The component as a T, or null: what dynamic_cast<T*> answers, without the RTTI walk for the classes
// the engine knows (the component's class is T or names T among its bases).
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (detail::DescribedComponent<T>) {
        const detail::ComponentType* type = &c->componentType();
        const detail::ComponentType* wanted = &detail::ComponentTypeOf<T>::value;
        if (type == wanted) return static_cast<T*>(c);
        if (type->complete) {
            // A complete chain holds only complete entries, each at its own depth: T can only sit at
            // its depth.
            if (!wanted->complete || type->depth <= wanted->depth) return nullptr;
            for (int up = type->depth - wanted->depth; up > 0; --up) type = type->base;
            return type == wanted ? static_cast<T*>(c) : nullptr;
        }
        for (const detail::ComponentType* t = type; t; t = t->base)
            if (t == wanted) return static_cast<T*>(c);
        return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Derive concrete components from Behaviour<Self> (or Behaviour<Self, SomeComponentBase>).
template <class T, class Base = Component>
class Behaviour : public Base {
  public:
    using ComponentSelf = T;
    using ComponentBase = Base;

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    int executionOrder() const override { return T::kExecutionOrder; }
    std::uint32_t hookMask() const override { return detail::hookMaskOf<T>(); }

  protected:
    Behaviour() { this->componentType_ = entry(); }
    Behaviour(const Behaviour& other) : Base(other) { this->componentType_ = entry(); }

  private:
    static constexpr const detail::ComponentType* entry() {
        if constexpr (detail::DescribedComponent<T>)
            return &detail::ComponentTypeOf<T>::value;
        else
            return &detail::kUndescribedComponent;
    }
};

}  // namespace ls
