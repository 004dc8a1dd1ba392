#include "engine/log.hpp"

#include <cstdio>

namespace ls {

void Log::write(std::string_view line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (lines_.size() >= capacity_ && !lines_.empty()) lines_.erase(lines_.begin());
    lines_.emplace_back(line);
    if (observer_) observer_(line);
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ls
