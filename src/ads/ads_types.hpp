/*
 * Declares the one call that registers the ad component types.
 */
#pragma once

namespace zb {
void registerAdsTypes();
}
