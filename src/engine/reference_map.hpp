#pragma once
// Old-to-new pointer map used while instantiating a copy of an object tree: references that point
// into the copied tree are redirected to the copy; references outside it stay as they are.
#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.hpp"

namespace ls {

class GameObject;
class Transform;

class ReferenceMap {
  public:
    void add(const GameObject* from, GameObject* to) { objects_.add(from, to); }
    void add(const Transform* from, Transform* to) { transforms_.add(from, to); }
    void add(const Component* from, Component* to) { components_.add(from, to); }

    void remap(GameObject*& p) const { p = objects_.find(p); }
    void remap(Transform*& p) const { p = transforms_.find(p); }
    template <class T>
    requires(!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform> &&
             std::is_base_of_v<Component, T>) void remap(T*& p) const {
        if (!p) return;
        Component* base = p;
        Component* mapped = components_.find(base);
        if (mapped != base) p = componentAs<T>(mapped);
    }
    template <class T, std::size_t N>
    void remap(T* (&arr)[N]) const {
        for (auto*& p : arr) remap(p);
    }
    // Empties the map and keeps its room, for the next copy.
    void clear() {
        objects_.clear();
        transforms_.clear();
        components_.clear();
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
    // A copied tree holds a few dozen entries: a sorted vector beats a hash map's allocations.
    template <class T>
    struct Table {
        mutable std::vector<std::pair<const T*, T*>> entries;
        mutable bool sorted = true;
        void clear() {
            entries.clear();
            sorted = true;
        }
        void add(const T* from, T* to) {
            if (!entries.empty() && std::less<const T*>()(from, entries.back().first)) sorted = false;
            entries.emplace_back(from, to);
        }
        T* find(T* p) const {
            if (!p || entries.empty()) return p;
            if (!sorted) {
                std::sort(entries.begin(), entries.end());
                sorted = true;
            }
            auto it = std::lower_bound(
                entries.begin(), entries.end(), static_cast<const T*>(p),
                [](const auto& e, const T* key) { return std::less<const T*>()(e.first, key); });
            return it != entries.end() && it->first == p ? it->second : p;
        }
    };
    Table<GameObject> objects_;
    Table<Transform> transforms_;
    Table<Component> components_;
};

}  // namespace ls
