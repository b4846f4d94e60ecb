#include "app/game_types.hpp"

#include "ads/ads_types.hpp"
#include "foundation/foundation_types.hpp"

namespace zb {

void registerGameTypes() {
    registerFoundationTypes();
    registerAdsTypes();
}

}  // namespace zb
