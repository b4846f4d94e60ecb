#include "gameplay/gameplay_types.hpp"

#include "gameplay/bike_triggers.hpp"
#include "gameplay/game_manager.hpp"

namespace zb {

void registerGameplayTypes() {
    registerTypes<GameManager, BikeTriggers, PoppTextScript, AnimPopText, FinishAnimations>();
}

}  // namespace zb
