// The ad settings on any ads.conf text and LANESMASH_AD_* values: whatever comes in, every setting
// the game then uses is one it can work with.
//
// Input: the file's text, then optionally a NUL byte and NAME=value environment entries separated by
// NUL bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/ads/ad_settings.hpp"
#include "fuzz_check.hpp"

namespace {

// The ranges the game accepts: an hour at most, a reward of at most 1000.
void checkRange(double value, double most, const char* name) {
    fuzz::check(std::isfinite(value) && value >= 0 && value <= most,
                std::string(name) + " is " + std::to_string(value));
}

void checkSeconds(double value, const char* name) {
    checkRange(value, 3600, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string_view text = input.substr(0, nul);
    std::map<std::string, std::string, std::less<>> environment;
    for (std::string_view rest = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
         !rest.empty();) {
        std::size_t end = rest.find('\0');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos)
            environment[std::string(entry.substr(0, equals))] = std::string(entry.substr(equals + 1));
    }
    auto env = [&](const std::string& name) -> std::optional<std::string> {
        auto it = environment.find(name);
        if (it == environment.end()) return std::nullopt;
        return it->second;
    };

    const ls::ads::AdSettings s = ls::ads::AdSettings::parse(text, env).settings;
    checkSeconds(s.latency, "latency");
    checkSeconds(s.closeEnabledAfter, "close_enabled_after");
    checkSeconds(s.autoClose, "auto_close");
    checkSeconds(s.firstInterstitialAfter, "first_interstitial_after");
    checkSeconds(s.interstitialInterval, "interstitial_interval");
    checkRange(s.rewardAmount, 1000, "reward_amount");
    fuzz::check(!s.interstitialUnit.empty() && !s.rewardedUnit.empty() && !s.testDevice.empty() &&
                    !s.rewardType.empty(),
                "an id or name is empty");
    return 0;
}
