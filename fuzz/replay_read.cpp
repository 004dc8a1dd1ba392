// The replay reader on any bytes: no crash, a reason for every refusal, and every frame of a replay it
// accepts lies within the bounds playback relies on (a finite step >= 0, fingers, screen, DPI and safe
// area in range, a bounded number of events).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/replay.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::ReplayHeader header;
    std::string why;
    auto frames = app::checkReplay(text, header, why);
    if (!frames) {
        fuzz::check(!why.empty(), "a refused replay gives no reason");
        return 0;
    }
    fuzz::check(header.version == app::kReplayVersion, "another version accepted");
    fuzz::check(header.stage >= 1 && header.stage <= 300, "stage out of range");
    fuzz::check(header.screen.x >= 1 && header.screen.y >= 1 && header.dpi >= 1, "screen or DPI below 1");
    app::ReplayReader reader;
    fuzz::check(reader.open(text, why), "an accepted replay's header is refused the second time: " + why);
    app::ReplayFrame frame;
    std::uint64_t count = 0;
    while (reader.next(frame, why)) {
        ++count;
        fuzz::check(std::isfinite(frame.dt) && frame.dt >= 0,
                    "a frame step that is not a finite number >= 0");
        fuzz::check(frame.events.size() <= app::kMaxReplayEventsPerFrame, "too many events in a frame");
        for (const app::ReplayEvent& e : frame.events) {
            fuzz::check(e.input.fingerId >= 0 && e.input.fingerId <= 1023, "finger out of range");
            fuzz::check(std::isfinite(e.input.position.x) && std::isfinite(e.input.position.y) &&
                            std::isfinite(e.input.value),
                        "an event's number is not finite");
            if (e.input.kind == ls::InputEvent::Kind::SafeAreaTop)
                fuzz::check(e.input.value >= 0 && e.input.value <= 1000, "safe area out of range");
        }
    }
    fuzz::check(reader.ended() && count == *frames, "the second reading ends elsewhere");
    return 0;
}
