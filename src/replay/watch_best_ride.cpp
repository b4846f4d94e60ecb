/*
 * Connects a button to the ride recorder: enabling the component makes the button usable only if a
 * best ride exists, and Watch() queues that ride and restarts the race.
 */
#include "replay/watch_best_ride.hpp"

#include "gameplay/game_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "replay/ride_recorder.hpp"

namespace zb {

void WatchBestRide::reflect(TypeBuilder<WatchBestRide>& t) {
    t.field("button", &WatchBestRide::button);
    t.op("Watch", &WatchBestRide::Watch);
}

void WatchBestRide::onEnable() {
    auto* recorder = engine().system<RideRecorder>();
    if (button) button->interactable = recorder && recorder->hasBest();
}

void WatchBestRide::Watch() {
    auto* recorder = engine().system<RideRecorder>();
    GameManager* gm = GameManager::instance;
    if (!recorder || !gm) return;
    // Queued before the restart, because the recorder plays it in the next race.
    if (!recorder->watchBestNext(engine().log())) return;
    gm->RestartButton();
}

}  // namespace zb
