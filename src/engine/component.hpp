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
class Engine;
class GameObject;
class ReferenceMap;
class Transform;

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
    // The UI role of the component (UiRole; 0 for none), so the UI system sorts components without casts.
    virtual int uiRole() const { return 0; }

  protected:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}

  private:
    friend class Engine;
    friend class GameObject;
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
}  // namespace detail

// Derive concrete components from Behaviour<Self> (or Behaviour<Self, SomeComponentBase>).
template <class T, class Base = Component>
class Behaviour : public Base {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    int executionOrder() const override { return T::kExecutionOrder; }
    std::uint32_t hookMask() const override { return detail::hookMaskOf<T>(); }
};

}  // namespace ls
