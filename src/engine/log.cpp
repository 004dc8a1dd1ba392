#include "engine/log.hpp"

#include <cstdio>

#include "engine/clean_text.hpp"

namespace ls {

void Log::write(std::string_view line) {
    std::string text = cleanText(line);
    if (observer_) observer_(text);
    if (!lines_.empty() && text == last_) {
        ++repeats_;
        return;
    }
    if (repeats_ > 0) keep("(repeated " + std::to_string(repeats_) + " times)");
    repeats_ = 0;
    last_ = text;
    keep(std::move(text));
}

void Log::keep(std::string line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    // A deque drops its front in constant time, so a full sink costs no more per line than an empty one.
    while (!lines_.empty() && lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back(std::move(line));
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ls
