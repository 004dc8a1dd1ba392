#pragma once
// A UI notification (button click, slider or toggle change) bound to component methods when the scene
// is built. Bindings name a component and a method, so copies of a template call their own copy.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/component.hpp"
#include "engine/reference_map.hpp"

namespace ls {

namespace detail {
template <class M>
struct MethodClass;
template <class C>
struct MethodClass<void (C::*)()> {
    using type = C;
};
}  // namespace detail

class UiEvent {
  public:
    // bind<&InGameUImanager::StartButton>(manager, "InGameUImanager.StartButton")
    template <auto Method>
    void bind(typename detail::MethodClass<decltype(Method)>::type& target, std::string name) {
        using C = typename detail::MethodClass<decltype(Method)>::type;
        handlers_.push_back(
            {&target, [](Component* c) { (static_cast<C*>(c)->*Method)(); }, {}, std::move(name)});
    }
    // A plain callback (tools and tests); not remapped when copied.
    void bind(std::function<void()> callback, std::string name) {
        handlers_.push_back({nullptr, nullptr, std::move(callback), std::move(name)});
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    std::vector<std::string> handlerNames() const;

    // Runs the handlers in binding order; `observer` (if any) hears each handler's name first.
    void invoke(const std::function<void(const std::string&)>& observer = {}) const;
    // Runs the handlers for a change made from code (Slider::setValue, Toggle::setIsOn): the current
    // engine's handler observer hears them as it hears the UI's own notifications.
    void notify() const;
    void remapReferences(ReferenceMap& map);

  private:
    struct Handler {
        Component* target;
        void (*call)(Component*);
        std::function<void()> callback;
        std::string name;
    };
    std::vector<Handler> handlers_;
};

}  // namespace ls
