/*
 * Runs bound handlers from a copy of the list, announcing each name to the observer first, and
 * sends changes made from code through the current engine's observer when there is an engine.
 */
#include "engine/ui/ui_event.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls {

std::vector<std::string> UiEvent::handlerNames() const {
    std::vector<std::string> names;
    for (auto& h : handlers_) names.push_back(h.name);
    return names;
}

void UiEvent::invoke(const std::function<void(const std::string&)>& observer) const {
    auto handlers = handlers_;  // a handler may rebind or load a scene
    for (auto& h : handlers) {
        // Tested just before each call, because an earlier handler may have destroyed this target.
        if (h.target && h.target->destroyed()) continue;
        if (observer) observer(h.name);
        if (h.target)
            h.call(h.target);
        else if (h.callback)
            h.callback();
    }
}

void UiEvent::notify() const {
    if (Engine::hasCurrent())
        invoke(Engine::current().ui().handlerObserver());
    else
        invoke();
}

void UiEvent::remapReferences(ReferenceMap& map) {
    for (auto& h : handlers_) map.remap(h.target);
}

}  // namespace ls
