/*
 * Plays interface and gameplay sounds through one audio source, reached by a static pointer to the
 * manager. onCreate publishes the object in `instance`, onStart finds the source on the same game
 * object, and each named play operation hands its own clip to the private play(). Callers have to
 * test `instance` themselves, but they need not know whether a source or a clip is present.
 */
#include "foundation/sfx_manager.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

SFXManager* SFXManager::instance = nullptr;

// The quoted names are separate from the C++ identifiers, so renaming a member here leaves its
// registered name unchanged.
void SFXManager::reflect(TypeBuilder<SFXManager>& t) {
    t.field("audioSource", &SFXManager::audioSource);
    t.field("clickSound", &SFXManager::clickSound);
    t.field("startPlaySound", &SFXManager::startPlaySound);
    t.field("bikeClickSound", &SFXManager::bikeClickSound);
    t.field("completeSound", &SFXManager::completeSound);
    t.field("failSound", &SFXManager::failSound);
    t.field("checkpointSound", &SFXManager::checkpointSound);
    t.field("coinSound", &SFXManager::coinSound);
    t.field("cocaSound", &SFXManager::cocaSound);
    t.field("threeSound", &SFXManager::threeSound);
    t.field("twoSound", &SFXManager::twoSound);
    t.field("oneSound", &SFXManager::oneSound);
    t.field("goSound", &SFXManager::goSound);
    t.field("purchaseSound", &SFXManager::purchaseSound);
    t.field("rewardSound", &SFXManager::rewardSound);
    t.staticInstance(&SFXManager::instance);
    t.op("PlayClick", &SFXManager::PlayClick);
    t.op("StartPlayClick", &SFXManager::StartPlayClick);
    t.op("PlayBikeClick", &SFXManager::PlayBikeClick);
    t.op("PlayComplete", &SFXManager::PlayComplete);
    t.op("PlayFail", &SFXManager::PlayFail);
    t.op("PlayCheckpoint", &SFXManager::PlayCheckpoint);
    t.op("PlayCoin", &SFXManager::PlayCoin);
    t.op("Playcoca", &SFXManager::Playcoca);
    t.op("Playthree", &SFXManager::Playthree);
    t.op("Playtwo", &SFXManager::Playtwo);
    t.op("Playone", &SFXManager::Playone);
    t.op("Playgo", &SFXManager::Playgo);
    t.op("PlayPurchase", &SFXManager::PlayPurchase);
    t.op("PlayReward", &SFXManager::PlayReward);
}

// The manager created last wins: a second one replaces the first without a check.
void SFXManager::onCreate() { instance = this; }

void SFXManager::onStart() { audioSource = refTo(gameObject().getComponent<AudioSource>()); }

void SFXManager::onDestroy() {
    // If manager B was created after A, destroying A must leave B's pointer in place; an
    // unconditional reset would silence B.
    if (instance == this) instance = nullptr;
}

void SFXManager::play(const std::shared_ptr<AudioClip>& clip) {
    // A sound asked for before the start step (or on a manager without a source) is skipped
    // rather than crashing the caller.
    if (AudioSource* source = audioSource.get(); source && clip) source->playOneShot(clip);
}

}  // namespace zb
