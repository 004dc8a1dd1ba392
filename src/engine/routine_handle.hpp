#pragma once
// Weak handle to a running routine; stopping an ended or stopped routine is harmless.
#include <cstdint>

namespace ls {

class Engine;

class RoutineHandle {
  public:
    RoutineHandle() = default;
    void stop();
    bool running() const;
    explicit operator bool() const { return id_ != 0; }

  private:
    friend class Engine;
    RoutineHandle(Engine* engine, std::uint64_t id) : engine_(engine), id_(id) {}
    Engine* engine_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace ls
