// The save file reader on any bytes: no crash, a reason for every refusal, and a record it accepts
// comes back unchanged through the writer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_check.hpp"
#include "game/progress/save_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    auto record = game::decodeSave(std::span<const std::uint8_t>(data, size), why);
    if (!record) {
        fuzz::check(!why.empty(), "a refused save gives no reason");
        return 0;
    }
    auto again = game::decodeSave(game::encodeSave(*record), why);
    fuzz::check(again.has_value(), "the writer's bytes for a decoded record do not decode: " + why);
    fuzz::check(*again == *record, "a decoded record changes through the writer");
    return 0;
}
