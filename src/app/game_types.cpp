/*
 * Registers the game's types in one call by running each area's own registration function,
 * foundation and shared types first. A new area needs its header included here and its call added
 * to the list.
 */
#include "app/game_types.hpp"

#include "ads/ads_types.hpp"
#include "classic/classic_types.hpp"
#include "effects/effects_types.hpp"
#include "foundation/foundation_types.hpp"
#include "splash/splash_types.hpp"
#include "gameplay/gameplay_types.hpp"
#include "menus/menus_types.hpp"
#include "replay/replay_types.hpp"
#include "rewards/rewards_types.hpp"
#include "shared/shared_types.hpp"

namespace zb {

void registerGameTypes() {
    registerFoundationTypes();
    registerSharedTypes();
    registerAdsTypes();
    registerSplashTypes();
    registerMenusTypes();
    registerRewardsTypes();
    registerGameplayTypes();
    registerClassicTypes();
    registerEffectsTypes();
    registerReplayTypes();
}

}  // namespace zb
