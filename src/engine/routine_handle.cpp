/*
 * Forwards to the engine by id; a default-made handle stops nothing and reports not running.
 */
#include "engine/routine_handle.hpp"

#include "engine/engine.hpp"

namespace ls {

void RoutineHandle::stop() {
    if (engine_ && id_) engine_->stopRoutine(id_);
}

bool RoutineHandle::running() const {
    return engine_ && id_ && engine_->routineRunning(id_);
}

}  // namespace ls
