/*
 * Hands the three ad component types to registerTypes in one call.
 */
#include "ads/ads_types.hpp"

#include "ads/ad_manager.hpp"

namespace zb {

void registerAdsTypes() { registerTypes<AdManager, ShowHideRectangleAds, DemoADS>(); }

}  // namespace zb
