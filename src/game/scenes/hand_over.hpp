#pragma once
// How a scene builder hands a service to the parts it built: every component of type T on the scene's
// live objects (active or not) gets `value` in `field`. Templates are handed theirs where they are made.
#include "engine/game_object.hpp"
#include "engine/scene.hpp"

namespace game {

template <class T, class V>
void handOver(ls::Scene& scene, V* T::*field, V* value) {
    for (const auto& root : scene.roots())
        for (T* part : root->getComponentsInChildren<T>(true)) part->*field = value;
}

}  // namespace game
