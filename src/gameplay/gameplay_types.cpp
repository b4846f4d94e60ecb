/*
 * Registers the gameplay components in one call; a new component has to join this list.
 */
#include "gameplay/gameplay_types.hpp"

#include "gameplay/bike_triggers.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/life_hearts.hpp"

namespace zb {

void registerGameplayTypes() {
    registerTypes<GameManager, BikeTriggers, PoppTextScript, AnimPopText, FinishAnimations, LifeHearts>();
}

}  // namespace zb
