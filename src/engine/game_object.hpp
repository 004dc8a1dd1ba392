#pragma once
// A node of the scene graph: name, one tag, active flag, a Transform and components. A GameObject
// owns its children; a scene owns its roots; templates live outside every scene and get no hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.hpp"
#include "engine/transform.hpp"

namespace ls {

class Engine;
class Scene;

class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return isTemplate_; }
    // True from the destroy request on; the object disappears at the end of the frame.
    bool destroyed() const { return destroyed_; }
    std::uint64_t id() const { return id_; }
    // Position in the engine's depth-first order of live objects (Engine::refreshOrder keeps it current).
    int hierarchyIndex() const { return hierarchyIndex_; }

    int childCount() const { return transform_.childCount(); }
    GameObject* child(int index) const;
    GameObject* parent() const;
    // Direct child by name.
    GameObject* findChild(std::string_view name) const;

    // Adds a component; on a live active object it is awakened at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = c->destroyed() ? nullptr : componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = c->destroyed() ? nullptr : componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Components of a kind in this object and its descendants, in hierarchy order (depth-first,
    // parent before child).
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    // The first of getComponentsInChildren, found without walking the rest of the subtree.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return findFirst<T>(includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls onMessage on every component of this object.
    void sendMessage(std::string_view name, float value);

  private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    template <class T>
    T* findFirst(bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (!includeInactive && isTemplate_ && !activeSelf_) return nullptr;
        for (auto& c : components_)
            if (auto* t = c->destroyed() ? nullptr : componentAs<T>(c.get())) return t;
        for (auto* child : transform_.children())
            if (T* t = child->gameObject().findFirst<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        if (!includeInactive && isTemplate_ && !activeSelf_) return;
        for (auto& c : components_)
            if (auto* t = c->destroyed() ? nullptr : componentAs<T>(c.get())) out.push_back(t);
        for (auto* child : transform_.children()) child->gameObject().collect<T>(out, includeInactive);
    }

    Engine* engine_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> ownedChildren_;
    std::uint64_t id_ = 0;
    int hierarchyIndex_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroyed_ = false;
    bool persistent_ = false;
};

inline Transform& Component::transform() const {
    return gameObject_->transform();
}
inline Engine& Component::engine() const {
    return gameObject_->engine();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

}  // namespace ls
