#pragma once
// Timed routines as C++20 coroutines:
//   Routine CoFade() { while (t < 1) { t += dt; co_await nextFrame(); } }
// A routine is started through Component::startRoutine, runs at once up to its first wait and is
// resumed by the engine in the frame's routine step.
#include <coroutine>
#include <exception>
#include <memory>

namespace ls {

enum class WaitKind { None, Scaled, Realtime, NextFrame };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits in scaled game time: held while the time scale is 0.
inline WaitAwaiter waitSeconds(double seconds) {
    return {WaitKind::Scaled, seconds};
}
// Waits in real (unscaled) time.
inline WaitAwaiter waitRealtime(double seconds) {
    return {WaitKind::Realtime, seconds};
}
inline WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0};
}

}  // namespace ls
