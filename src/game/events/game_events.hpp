#pragma once
// The game's event stream: rules say what happened, views, tools and tests listen. A listener hears an
// event at once, inside the rule's emit, in the order the listeners subscribed; so a view does what it
// did when the rule called it, at the same point of the frame, and traces and replays stay the same.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

class GameEvents;

// A listener's place on the stream: it stops hearing when the subscription goes (with the component or
// tool that holds it). It outliving the stream is harmless. A copy holds no place: a component copied
// from a template listens only when it is told to.
class Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept : live_(std::exchange(other.live_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            live_ = std::exchange(other.live_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& other) {
        if (this != &other) reset();
        return *this;
    }
    ~Subscription() { reset(); }

    void reset() {
        if (live_) *live_ = false;
        live_ = nullptr;
    }
    bool live() const { return live_ && *live_; }

  private:
    friend class GameEvents;
    explicit Subscription(std::shared_ptr<bool> live) : live_(std::move(live)) {}
    std::shared_ptr<bool> live_;
};

class GameEvents {
  public:
    GameEvents() = default;
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    template <class Event>
    [[nodiscard]] Subscription on(std::function<void(const Event&)> listener) {
        auto live = std::make_shared<bool>(true);
        Listeners& list = listeners(typeIndex<Event>());
        list.push_back(
            {live, [f = std::move(listener)](const void* e) { f(*static_cast<const Event*>(e)); }});
        return Subscription(std::move(live));
    }

    // Every listener subscribed when the emit begins hears it, unless it unsubscribes meanwhile; one
    // that subscribes during the emit hears the next one.
    template <class Event>
    void emit(const Event& event) {
        const std::size_t type = typeIndex<Event>();
        if (type >= byType_.size()) return;
        std::erase_if(byType_[type], [](const Listener& l) { return !*l.live; });
        const Listeners snapshot = byType_[type];
        for (const Listener& l : snapshot)
            if (*l.live) l.call(&event);
    }

  private:
    struct Listener {
        std::shared_ptr<bool> live;
        std::function<void(const void*)> call;
    };
    using Listeners = std::vector<Listener>;

    static std::size_t nextTypeIndex() {
        static std::size_t count = 0;
        return count++;
    }
    template <class Event>
    static std::size_t typeIndex() {
        static const std::size_t index = nextTypeIndex();
        return index;
    }
    Listeners& listeners(std::size_t type) {
        if (type >= byType_.size()) byType_.resize(type + 1);
        return byType_[type];
    }

    std::vector<Listeners> byType_;
};

// For rules built without a stream (a test's lone component): the event goes nowhere.
template <class Event>
void emitTo(GameEvents* events, const Event& event) {
    if (events) events->emit(event);
}

}  // namespace game
