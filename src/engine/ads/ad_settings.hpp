#pragma once
// Settings of the local ad network: $XDG_CONFIG_HOME/lanesmash/ads.conf (default
// $HOME/.config/lanesmash/ads.conf), `key = value` lines with # comments, then LANESMASH_AD_<KEY>
// environment overrides. Bad lines and values (seconds outside 0-3600, counts outside 0-1000) are
// reported and ignored.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ls::ads {

struct AdSettingsLoad;

class AdSettings {
  public:
    enum class Fill { House, None };

    std::string interstitialUnit = "lanesmash-house-interstitial";
    std::string rewardedUnit = "lanesmash-house-rewarded";
    std::string testDevice = "lanesmash-test-device";
    Fill fill = Fill::House;
    // Seconds from a load request to its loaded event.
    double latency = 1.5;
    // Seconds from opening before the close button works.
    double closeEnabledAfter = 3;
    // Seconds from opening after which an ad closes by itself; 0: only the player closes it.
    double autoClose = 4;
    // Frequency cap: no interstitial fills in the first N seconds of a session, nor within M seconds
    // of the last interstitial shown.
    double firstInterstitialAfter = 60;
    double interstitialInterval = 60;
    double rewardAmount = 10;
    std::string rewardType = "coins";

    // Looks up an environment variable; empty optional when unset.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static Environment processEnvironment();

    // Empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
    static std::filesystem::path defaultPath(const Environment& env);
    // The process's settings file and environment.
    static AdSettingsLoad load();
    // A missing file is no error: defaults (and the environment) apply.
    static AdSettingsLoad load(const std::filesystem::path& file, const Environment& env);
    // `source` names the text in warnings ("ads.conf:3: ...").
    static AdSettingsLoad parse(std::string_view text, const Environment& env,
                                std::string_view source = "ads.conf");
};

struct AdSettingsLoad {
    AdSettings settings;
    std::vector<std::string> warnings;
};

}  // namespace ls::ads
