#pragma once
// Old-to-new pointer map used while instantiating a copy of an object tree: references that point
// into the copied tree are redirected to the copy; references outside it stay as they are.
#include <type_traits>
#include <unordered_map>

#include "engine/component.hpp"

namespace ls {

class GameObject;
class Transform;

class ReferenceMap {
  public:
    void add(const GameObject* from, GameObject* to) { objects_[from] = to; }
    void add(const Transform* from, Transform* to) { transforms_[from] = to; }
    void add(const Component* from, Component* to) { components_[from] = to; }

    void remap(GameObject*& p) const { p = lookup(objects_, p); }
    void remap(Transform*& p) const { p = lookup(transforms_, p); }
    template <class T>
    requires(!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform> &&
             std::is_base_of_v<Component, T>) void remap(T*& p) const {
        if (!p) return;
        auto it = components_.find(static_cast<const Component*>(p));
        if (it != components_.end()) p = dynamic_cast<T*>(it->second);
    }
    template <class T, std::size_t N>
    void remap(T* (&arr)[N]) const {
        for (auto*& p : arr) remap(p);
    }
    template <class Range>
    requires requires(Range r) {
        r.begin();
        r.end();
    }
    void remapAll(Range& range) const {
        for (auto& p : range) remap(p);
    }

  private:
    template <class T>
    static T* lookup(const std::unordered_map<const T*, T*>& map, T* p) {
        if (!p) return p;
        auto it = map.find(p);
        return it == map.end() ? p : it->second;
    }
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Transform*, Transform*> transforms_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace ls
