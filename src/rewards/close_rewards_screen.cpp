/*
 * Plays the click sound and deactivates the referenced screen object; a missing sound manager or
 * screen is passed over without an error.
 */
#include "rewards/close_rewards_screen.hpp"

#include "foundation/sfx_manager.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void CloseRewardsScreen::reflect(TypeBuilder<CloseRewardsScreen>& t) {
    t.field("screen", &CloseRewardsScreen::screen);
    t.op("Close", &CloseRewardsScreen::Close);
}

void CloseRewardsScreen::Close() {
    if (SFXManager::instance) SFXManager::instance->PlayClick();
    if (screen) screen->setActive(false);
}

}  // namespace zb
