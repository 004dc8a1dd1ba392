#pragma once

namespace ls::ads {

enum class AdFormat { Interstitial, Rewarded };

}  // namespace ls::ads
